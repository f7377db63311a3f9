/*
 * Tests that TkvNdDateTimes stores each date and time as signed 64-bit seconds counted from
 * midnight of 1899-12-30. They check that impossible calendar values raise EConvertError and add
 * nothing, and that AddNow takes the local clock. They also check that GetDateTime renders stored
 * seconds through a settable date format followed by a fixed hours-and-minutes part, with seconds
 * added when SetSecond is on. Encoding and rendering are table-driven parameterized suites, and
 * the edge cases are single tests.
 */
#include "storage/TkvDateTime.h"
#include "storage/TkvNdDateTimes.h"

#include "platform/EConvertError.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// One calendar input and the seconds it must encode to; name becomes the suffix of the generated
// test name.
struct EncodeCase
{
    const char *name;
    int year, month, day, hour, minute, second;
    // Expected count of seconds from the epoch; the invalid-input test does not read it and fills
    // in 0.
    qint64 seconds;
};

class TkvNdDateTimesEncode : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(TkvNdDateTimesEncode, CountsSecondsFromTheEpoch)
{
    const EncodeCase &c = GetParam();
    TkvNdDateTimes list;
    // The first entry of an empty list lands at index 0.
    ASSERT_EQ(list.AddDateTime(QStringLiteral("d"), c.year, c.month, c.day, c.hour, c.minute, c.second), 0);
    EXPECT_EQ(list.GetValue(QStringLiteral("d")), c.seconds);
}

// Worked values: Y2K is 36526 days after 1899-12-30, plus 12*3600 + 34*60 + 56 = 45296 seconds.
// NextDay is 86400 + 1. BeforeEpoch is half a day early, so it is -43200. LastSecond is 2958465
// whole days to 9999-12-31 plus 86399 seconds, which equals 2958466*86400 - 1.
INSTANTIATE_TEST_SUITE_P(
    Dates, TkvNdDateTimesEncode,
    testing::Values(EncodeCase{"Epoch", 1899, 12, 30, 0, 0, 0, 0},
                    EncodeCase{"NextDay", 1899, 12, 31, 0, 0, 1, 86401},
                    EncodeCase{"Y2K", 2000, 1, 1, 12, 34, 56, 36526LL * 86400 + 45296},
                    EncodeCase{"LeapDay", 2000, 2, 29, 0, 0, 0, 36585LL * 86400},
                    EncodeCase{"BeforeEpoch", 1899, 12, 29, 12, 0, 0, -43200},
                    EncodeCase{"FirstDay", 1, 1, 1, 0, 0, 0, -693593LL * 86400},
                    EncodeCase{"LastSecond", 9999, 12, 31, 23, 59, 59, 2958466LL * 86400 - 1}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

TEST(TkvNdDateTimesAdd, InvalidDateOrTimeRaisesAndAddsNothing)
{
    // Covers a day past the month's end, 1900 (not a leap year), months and days outside range,
    // years outside 1..9999, hour 24, minute 60 and a negative second.
    const EncodeCase cases[] = {
        {"Feb30", 2023, 2, 30, 0, 0, 0, 0},   {"NotLeap", 1900, 2, 29, 0, 0, 0, 0},
        {"Month13", 2023, 13, 1, 0, 0, 0, 0}, {"Month0", 2023, 0, 1, 0, 0, 0, 0},
        {"Day0", 2023, 1, 0, 0, 0, 0, 0},     {"Year0", 0, 1, 1, 0, 0, 0, 0},
        {"Year10000", 10000, 1, 1, 0, 0, 0, 0}, {"Hour24", 2023, 1, 1, 24, 0, 0, 0},
        {"Minute60", 2023, 1, 1, 0, 60, 0, 0}, {"NegativeSecond", 2023, 1, 1, 0, 0, -1, 0},
    };
    // One list is shared by every failing case, so the count check afterwards shows that none of
    // them added an entry.
    TkvNdDateTimes list;
    for (const EncodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            list.AddDateTime(QStringLiteral("d"), c.year, c.month, c.day, c.hour, c.minute, c.second);
            // Reached only when AddDateTime returned instead of throwing.
            ADD_FAILURE() << "no EConvertError";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("is not a valid date and time value"))) << e.what();
        }
    }
    EXPECT_EQ(list.GetCount(), 0);
    // The message quotes the rejected input zero-padded as YYYY-MM-DD hh:mm:ss.
    try {
        list.AddDateTime(QStringLiteral("d"), 2023, 2, 30, 7, 5, 0);
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'2023-02-30 07:05:00' is not a valid date and time value"));
    }
}

TEST(TkvNdDateTimesAdd, NowIsTheLocalClockToTheSecond)
{
    // Uses the same static encoder as the list, so both bounds are in the list's unit of whole
    // seconds.
    const auto encode = [](const QDateTime &t) {
        return TkvDateTime::EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                           t.time().minute(), t.time().second());
    };
    TkvNdDateTimes list;
    // Reading the clock before and after AddNow tolerates a second boundary passing in between.
    const qint64 before = encode(QDateTime::currentDateTime());
    ASSERT_EQ(list.AddNow(QStringLiteral("now")), 0);
    const qint64 after = encode(QDateTime::currentDateTime());
    EXPECT_GE(list.GetItem(0), before);
    EXPECT_LE(list.GetItem(0), after);
}

// format is null to keep the default format; second switches the seconds field on for the time
// part.
struct RenderCase
{
    const char *name;
    const char *format;
    bool second;
    const char *text;
};

class TkvNdDateTimesRender : public testing::TestWithParam<RenderCase>
{
};

TEST_P(TkvNdDateTimesRender, DatePartFollowsFormat)
{
    const RenderCase &c = GetParam();
    TkvNdDateTimes list;
    // 2005-03-07 08:09:05 has single-digit month, day, hour, minute and second, so padding
    // differences are visible in every field.
    list.AddDateTime(QStringLiteral("d"), 2005, 3, 7, 8, 9, 5);
    if (c.format)
        list.SetFormat(QString::fromLatin1(c.format));
    list.SetSecond(c.second);
    EXPECT_EQ(list.GetDateTime(QStringLiteral("d")), QString::fromLatin1(c.text));
}

// Two-letter tokens pad to two digits, and a single D or M does not pad. YY gives the last two
// year digits, and lower case works like upper case. Text in single or double quotes is copied
// literally, so "YYYY'Y'\"MD\"MM" gives 2005, Y, MD, 03. An unclosed quote copies the rest of the
// format. An empty format leaves only the space and the time.
INSTANTIATE_TEST_SUITE_P(
    Formats, TkvNdDateTimesRender,
    testing::Values(RenderCase{"Default", nullptr, false, "2005-03-07 08:09"},
                    RenderCase{"DefaultWithSeconds", nullptr, true, "2005-03-07 08:09:05"},
                    RenderCase{"ShortYear", "DD/MM/YY", false, "07/03/05 08:09"},
                    RenderCase{"NoLeadingZeros", "D.M.YYYY", false, "7.3.2005 08:09"},
                    RenderCase{"LowerCase", "yyyy-m-d", false, "2005-3-7 08:09"},
                    RenderCase{"QuotedLiterals", "YYYY'Y'\"MD\"MM", false, "2005YMD03 08:09"},
                    RenderCase{"UnclosedQuote", "DD 'Mon", false, "07 Mon 08:09"},
                    RenderCase{"EmptyFormat", "", true, " 08:09:05"}),
    [](const testing::TestParamInfo<RenderCase> &info) { return std::string(info.param.name); });

// An absent name, zero and negative values all render as an empty string, while 1 second is still
// on 1899-12-30. The default format is YYYY-MM-DD.
TEST(TkvNdDateTimesRender, EmptyForAbsentOrNonPositiveValues)
{
    TkvNdDateTimes list;
    list.AddValue(QStringLiteral("zero"), 0);
    list.AddValue(QStringLiteral("negative"), -86400);
    list.AddValue(QStringLiteral("one"), 1);
    EXPECT_EQ(list.GetDateTime(QStringLiteral("absent")), QString());
    EXPECT_EQ(list.GetDateTime(QStringLiteral("zero")), QString());
    EXPECT_EQ(list.GetDateTime(QStringLiteral("negative")), QString());
    EXPECT_EQ(list.GetDateTime(QStringLiteral("one")), QStringLiteral("1899-12-30 00:00"));
    EXPECT_EQ(list.GetFormat(), QStringLiteral("YYYY-MM-DD"));
}

// The last second of year 9999 renders, and anything later raises EConvertError, including the
// largest qint64.
TEST(TkvNdDateTimesRender, ValuesPastTheLastYearRaise)
{
    TkvNdDateTimes list;
    list.AddValue(QStringLiteral("last"), 2958466LL * 86400 - 1);
    list.AddValue(QStringLiteral("past"), 2958466LL * 86400);
    list.AddValue(QStringLiteral("huge"), std::numeric_limits<qint64>::max());
    list.SetSecond(true);
    EXPECT_EQ(list.GetDateTime(QStringLiteral("last")), QStringLiteral("9999-12-31 23:59:59"));
    EXPECT_THROW(list.GetDateTime(QStringLiteral("past")), EConvertError);
    EXPECT_THROW(list.GetDateTime(QStringLiteral("huge")), EConvertError);
}

} // namespace
