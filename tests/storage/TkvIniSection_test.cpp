/*
 * Tests TkvIniSection on its own: appending entries of each value type, exact-case lookups and
 * edits, range errors, and the parsing and formatting of integers, booleans and floats. The static
 * parsers ParseInteger, ParseInt64 and ParseFloat are checked directly against text tables, and
 * the getters built on them are checked for missing, empty and bad values. Float text depends on
 * QLocale::setDefault, so the fixture resets it to C before and after each test.
 */
#include "storage/TkvIniSection.h"

#include "platform/EConvertError.h"
#include "platform/EListError.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Flattens the entries as "k=v;k=v" in order, so duplicates and positions show.
QString entries(const TkvIniSection &section)
{
    QStringList lines;
    for (int i = 0; i < section.Count(); ++i)
        lines << section.Items(i).Ident + u'=' + section.Items(i).Value;
    return lines.join(u';');
}

// Float texts follow the default locale; every test starts and ends in "C".
class TkvIniSectionTest : public testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    // Resets here as well, because the float tests change the default locale in their loops.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(TkvIniSectionTest, AddAppendsEveryFormAsText)
{
    TkvIniSection section(QStringLiteral("S"));
    // Add returns the new entry's index, and each typed overload stores its value as text.
    EXPECT_EQ(section.Add(QStringLiteral("s"), "text"), 0);
    EXPECT_EQ(section.Add(QStringLiteral("i"), -42), 1);
    EXPECT_EQ(section.Add(QStringLiteral("b"), true), 2);
    EXPECT_EQ(section.Add(QStringLiteral("b"), false), 3); // no duplicate check
    EXPECT_EQ(section.Add(QStringLiteral("l"), qint64(1) << 40), 4);
    EXPECT_EQ(section.Add(QStringLiteral("f"), 1.5), 5);
    EXPECT_EQ(entries(section), QStringLiteral("s=text;i=-42;b=1;b=0;l=1099511627776;f=1.5"));
    EXPECT_EQ(section.Section(), QStringLiteral("S"));
}

TEST_F(TkvIniSectionTest, ToStringIsTheBlockWithoutTrailingBreak)
{
    TkvIniSection section(QStringLiteral("Opt ions"));
    // A section with no entries gives an empty string, without even its header.
    EXPECT_EQ(section.ToString(), QString());
    section.Add(QStringLiteral(" k "), QStringLiteral(" a=b "));
    section.Add(QStringLiteral("x"), QString());
    // Header, key and value are written as held, with no trimming, and the last line has no
    // trailing break.
    EXPECT_EQ(section.ToString(), QStringLiteral("[Opt ions]\r\n k = a=b \r\nx="));
}

TEST_F(TkvIniSectionTest, LookupsFindTheFirstExactMatch)
{
    TkvIniSection section(QStringLiteral("S"));
    section.Add(QStringLiteral("Key"), QStringLiteral("1"));
    section.Add(QStringLiteral("key"), QStringLiteral("2"));
    section.Add(QStringLiteral("Key"), QStringLiteral("3"));

    // Matching is exact and case-sensitive: "key" finds index 1, and "KEY" finds nothing.
    EXPECT_EQ(section.GetIdentIndex(QStringLiteral("key")), 1);
    EXPECT_EQ(section.GetIdentIndex(QStringLiteral("KEY")), -1);
    EXPECT_EQ(section.GetIniValueString(QStringLiteral("Key")), QStringLiteral("1"));
    // A missing key yields an empty string rather than an error.
    EXPECT_EQ(section.GetIniValueString(QStringLiteral("none")), QString());

    // Setting changes only the first "Key" entry; SetStringValues appends "new" because no entry
    // has that name.
    section.SetIniValueString(QStringLiteral("Key"), QStringLiteral("changed"));
    section.SetStringValues(QStringLiteral("new"), QStringLiteral("4"));
    EXPECT_EQ(entries(section), QStringLiteral("Key=changed;key=2;Key=3;new=4"));

    // Delete by name removes only the first match, and an unknown name is ignored.
    section.Delete(QStringLiteral("Key"));
    section.Delete(QStringLiteral("absent"));
    EXPECT_EQ(entries(section), QStringLiteral("key=2;Key=3;new=4"));
    // Delete by index then removes the second remaining entry, "Key=3".
    section.Delete(1);
    EXPECT_EQ(entries(section), QStringLiteral("key=2;new=4"));

    section.SetItems(0, TkvIniIdent{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(section.GetIniIdentItem(0), (TkvIniIdent{QStringLiteral("a"), QStringLiteral("b")}));
    section.Clear();
    EXPECT_EQ(section.Count(), 0);
}

TEST_F(TkvIniSectionTest, PositionsOutsideTheListAreListErrors)
{
    TkvIniSection section(QStringLiteral("S"));
    section.Add(QStringLiteral("a"), QStringLiteral("1"));
    // -1, Count() and far beyond the end all throw EListError from every index-taking call.
    for (int index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(section.Items(index), EListError);
        EXPECT_THROW(section.GetIniIdentItem(index), EListError);
        EXPECT_THROW(section.SetIniIdentItem(index, TkvIniIdent{}), EListError);
        EXPECT_THROW(section.SetItems(index, TkvIniIdent{}), EListError);
        EXPECT_THROW(section.Delete(index), EListError);
    }
    // None of the failed calls changed the entry.
    EXPECT_EQ(entries(section), QStringLiteral("a=1"));
}

struct IntegerCase
{
    const char *name;
    const char *text;
    bool valid;
    qint64 value;
};

// Rows marked valid give `value` for both widths unless it is outside 32 bits.
const IntegerCase integerCases[] = {
    {"zero", "0", true, 0},
    {"plus_sign", "+7", true, 7},
    {"leading_zeros", "007", true, 7},
    {"leading_spaces", "  12", true, 12},
    {"int_min", "-2147483648", true, -2147483648LL},
    {"int_max", "2147483647", true, 2147483647},
    {"dollar_hex", "$1F", true, 31},
    {"c_hex", "0x1f", true, 31},
    {"x_hex", "X1F", true, 31},
    {"negative_hex", "-$10", true, -16},
    {"empty", "", false, 0},
    {"blank", " ", false, 0},
    {"trailing_space", "12 ", false, 0},
    {"tab_before", "\t12", false, 0},
    {"decimal_point", "1.5", false, 0},
    {"exponent", "1e3", false, 0},
    {"trailing_letter", "12a", false, 0},
    {"sign_only", "-", false, 0},
    {"prefix_only", "$", false, 0},
    {"c_prefix_only", "0x", false, 0},
    {"double_sign", "--1", false, 0},
    {"space_after_sign", "- 1", false, 0},
    {"arabic_digits", "\xD9\xA1\xD9\xA2", false, 0},
};

TEST_F(TkvIniSectionTest, IntegerTexts)
{
    for (const IntegerCase &c : integerCases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        if (c.valid) {
            // Each valid row is within 32 bits, so both widths must return the same value.
            EXPECT_EQ(TkvIniSection::ParseInteger(text), c.value);
            EXPECT_EQ(TkvIniSection::ParseInt64(text), c.value);
        } else {
            EXPECT_THROW(TkvIniSection::ParseInteger(text), EConvertError);
            EXPECT_THROW(TkvIniSection::ParseInt64(text), EConvertError);
        }
    }
}

TEST_F(TkvIniSectionTest, IntegerRangesDependOnTheWidth)
{
    // int32 and int64 say whether each width accepts the text; value is the 64-bit result.
    struct Row { const char *text; bool int32; bool int64; qint64 value; };
    const Row rows[] = {
        {"2147483648", false, true, 2147483648LL},
        {"-2147483649", false, true, -2147483649LL},
        {"9223372036854775807", false, true, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", false, true, std::numeric_limits<qint64>::min()},
        {"9223372036854775808", false, false, 0},
        {"-9223372036854775809", false, false, 0},
        {"99999999999999999999999", false, false, 0},
        // Hexadecimal text is a bit pattern of the type's width.
        {"$FFFFFFFF", true, true, 0xFFFFFFFFLL},
        {"$100000000", false, true, 0x100000000LL},
        {"$FFFFFFFFFFFFFFFF", false, true, -1},
        {"$10000000000000000", false, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromLatin1(row.text);
        // A 32-bit result is the low 32 bits of value read as signed, so "$FFFFFFFF" gives -1 from
        // ParseInteger and 4294967295 from ParseInt64.
        if (row.int32)
            EXPECT_EQ(TkvIniSection::ParseInteger(text), qint32(quint32(row.value)));
        else
            EXPECT_THROW(TkvIniSection::ParseInteger(text), EConvertError);
        if (row.int64)
            EXPECT_EQ(TkvIniSection::ParseInt64(text), row.value);
        else
            EXPECT_THROW(TkvIniSection::ParseInt64(text), EConvertError);
    }
}

TEST_F(TkvIniSectionTest, NumberGettersOfAbsentAndBadValues)
{
    TkvIniSection section(QStringLiteral("S"));
    section.Add(QStringLiteral("empty"), QString());
    section.Add(QStringLiteral("bad"), QStringLiteral("abc"));

    // For the integer, int64 and boolean getters, a missing or empty value gives 0 or false
    // instead of an error.
    EXPECT_EQ(section.GetIniValueInteger(QStringLiteral("absent")), 0);
    EXPECT_EQ(section.GetIniValueInteger(QStringLiteral("empty")), 0);
    EXPECT_EQ(section.GetIniValueInt64(QStringLiteral("absent")), 0);
    EXPECT_EQ(section.Int64Values(QStringLiteral("empty")), 0);
    EXPECT_FALSE(section.GetIniValueBoolean(QStringLiteral("absent")));
    // Floats have no default: absent and empty both fail.
    EXPECT_THROW(section.GetIniValueFloat(QStringLiteral("absent")), EConvertError);
    EXPECT_THROW(section.GetIniValueFloat(QStringLiteral("empty")), EConvertError);

    try {
        section.GetIniValueInteger(QStringLiteral("bad"));
        FAIL() << "no conversion error";
    } catch (const EConvertError &error) {
        // The message quotes the offending text: 'abc' is not a valid integer value.
        EXPECT_EQ(error.Message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    EXPECT_THROW(section.IntegerValues(QStringLiteral("bad")), EConvertError);
    EXPECT_THROW(section.GetIniValueInt64(QStringLiteral("bad")), EConvertError);
    EXPECT_THROW(section.GetIniValueBoolean(QStringLiteral("bad")), EConvertError);
    EXPECT_THROW(section.FloatValues(QStringLiteral("bad")), EConvertError);
    // Failed conversions leave the stored text unchanged.
    EXPECT_EQ(entries(section), QStringLiteral("empty=;bad=abc"));
}

TEST_F(TkvIniSectionTest, BooleansUseTheLowByte)
{
    struct Row { const char *text; bool value; };
    TkvIniSection section(QStringLiteral("S"));
    // Only the low byte counts: 256 and -256 have a low byte of 0 and read false, while 257 (low
    // byte 1) and -1 (low byte 0xFF) read true.
    for (const Row &row : {Row{"0", false}, Row{"1", true}, Row{"2", true}, Row{"256", false}, Row{"257", true},
                           Row{"-1", true}, Row{"-256", false}}) {
        SCOPED_TRACE(row.text);
        section.SetIniValueString(QStringLiteral("b"), QString::fromLatin1(row.text));
        EXPECT_EQ(section.BooleanValues(QStringLiteral("b")), row.value);
    }
    section.SetBooleanValues(QStringLiteral("b"), true);
    // Both boolean setters store "1" or "0".
    EXPECT_EQ(section.GetIniValueString(QStringLiteral("b")), QStringLiteral("1"));
    section.SetIniValueBoolean(QStringLiteral("b"), false);
    EXPECT_EQ(section.GetIniValueString(QStringLiteral("b")), QStringLiteral("0"));
}

TEST_F(TkvIniSectionTest, IntegerSettersWriteDecimal)
{
    TkvIniSection section(QStringLiteral("S"));
    section.SetIntegerValues(QStringLiteral("i"), std::numeric_limits<int>::min());
    section.SetInt64Values(QStringLiteral("l"), std::numeric_limits<qint64>::min());
    // The minimum values are written in plain decimal and parse back unchanged.
    EXPECT_EQ(entries(section), QStringLiteral("i=-2147483648;l=-9223372036854775808"));
    EXPECT_EQ(section.GetIniValueInteger(QStringLiteral("i")), std::numeric_limits<int>::min());
    EXPECT_EQ(section.GetIniValueInt64(QStringLiteral("l")), std::numeric_limits<qint64>::min());
}

const QLocale floatLocales[] = {
    QLocale::c(),
    QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::German, QLocale::Germany),
    // Their own number formats do not read back: exponents, minus signs.
    QLocale(QLocale::Swedish, QLocale::Sweden),
    QLocale(QLocale::Arabic, QLocale::Egypt),
};

TEST_F(TkvIniSectionTest, FloatsRoundTripExactly)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const QLocale &locale : floatLocales) {
        // Each value is written and read back under the same default locale, so any separator
        // change would show in the round trip.
        QLocale::setDefault(locale);
        for (double value : {0.0, 0.1, -2.5e-300, 1e300, -1.5e20, 1234567.125, 1.0 / 3.0, inf, -inf,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                             -123456789012345678.0}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(value));
            TkvIniSection section(QStringLiteral("S"));
            section.SetFloatValues(QStringLiteral("f"), value);
            // Compared with exact equality, so the text written must keep every bit of the double,
            // infinities and the smallest denormal included.
            EXPECT_EQ(section.GetIniValueFloat(QStringLiteral("f")), value);
        }
        TkvIniSection section(QStringLiteral("S"));
        section.Add(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        // NaN never equals itself, so it is checked with isnan.
        EXPECT_TRUE(std::isnan(section.GetIniValueFloat(QStringLiteral("nan"))));
    }
}

TEST_F(TkvIniSectionTest, FloatTextTakesTheDecimalSeparatorOfTheDefaultLocale)
{
    struct Row { QLocale locale; const char *written; const char *accepted; const char *rejected; };
    // written is -1.25e20 as stored under the locale; accepted must parse to 2.5; rejected must
    // throw.
    const Row rows[] = {
        {QLocale::c(), "-1.25e+20", " 2.5E0 ", "2,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "-1.25e+20", "2.5", "1,500.5"},
        {QLocale(QLocale::German, QLocale::Germany), "-1,25e+20", "2,5", "1.500"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "-1,25e+20", "25e-1", "2.5"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "-1\u066B25e+20", "2\u066B5", "2,5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        QLocale::setDefault(row.locale);
        TkvIniSection section(QStringLiteral("S"));
        section.Add(QStringLiteral("f"), -1.25e20);
        // Only the decimal separator follows the locale; the exponent stays "e+20", even for
        // locales with number formats of their own.
        EXPECT_EQ(section.GetIniValueString(QStringLiteral("f")), QString::fromUtf8(row.written));
        // The C row shows that surrounding spaces and an upper-case 'E' are accepted.
        EXPECT_EQ(TkvIniSection::ParseFloat(QString::fromUtf8(row.accepted)), 2.5);
        // Group separators are refused ("1,500.5", "1.500"), and so is a separator that is not the
        // locale's own.
        EXPECT_THROW(TkvIniSection::ParseFloat(QString::fromUtf8(row.rejected)), EConvertError);
    }
}

} // namespace
