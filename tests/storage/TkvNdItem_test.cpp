/*
 * Tests TkvNdItem, which writes a header and four keyed lists (strings, integers, booleans,
 * date-times) as one marker-delimited text and parses such text back. The header is "<" name "|"
 * description "^". Each entry is "|", a kind letter, the name, "^", the value, the kind letter
 * again and "|". Blocks come in the fixed order S, I, B, D and end with ">". The tests cover the
 * exact layout, round trips, how the parser treats malformed text, number parsing, inputs of about
 * 1 MB, and the TkvCharList buffer that keeps the loaded text.
 */
#include "storage/TkvCharList.h"
#include "storage/TkvNdItem.h"

#include "platform/EConvertError.h"
#include "platform/EListError.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <limits>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Collects the string list as name/value pairs in list order, so comparisons also catch reordering
// and duplicates.
Pairs stringsOf(const TkvNdItem &item)
{
    Pairs result;
    for (int i = 0; i < item.NdStrings().GetCount(); ++i)
        result.emplace_back(item.NdStrings().GetName(i), item.NdStrings().GetItem(i));
    return result;
}

// Parses into a fresh item with a clearing load and returns only the string entries.
Pairs parseStrings(const QString &text)
{
    TkvNdItem item;
    item.LoadValue(text, true);
    return stringsOf(item);
}

// Builds a QString from a UTF-16 literal so that non-Latin test text arrives unchanged.
QString S(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// ---- encoding -------------------------------------------------------------

TEST(TkvNdItemEncoding, OneStringEntryWithoutHeaderIsMarkersOnly)
{
    TkvNdItem item;
    ASSERT_EQ(item.NdStrings().AddValue(QStringLiteral("Name"), QStringLiteral("Value")), 0);
    // With no name or description, the header shrinks to "<|^".
    EXPECT_EQ(item.GetDataString(), QStringLiteral("<|^|SName^ValueS|>"));
}

TEST(TkvNdItemEncoding, LinesPutOneCrLfBetweenEntriesOfABlockOnly)
{
    TkvNdItem item;
    // CRLF goes only between entries of the same block; there is none after the header or between
    // blocks.
    item.SetLines(true);
    item.NdStrings().AddValue(QStringLiteral("a"), QStringLiteral("x"));
    item.NdStrings().AddValue(QStringLiteral("b"), QStringLiteral("y"));
    EXPECT_EQ(item.GetDataString(), QStringLiteral("<|^|Sa^xS|\r\n|Sb^yS|>"));

    // Blocks follow each other directly, in the fixed order.
    item.NdDateTimes().AddValue(QStringLiteral("d"), 86400);
    // Booleans encode as 0 or 1, and date-times as their raw seconds.
    item.NdBooleans().AddValue(QStringLiteral("f"), false);
    item.NdBooleans().AddValue(QStringLiteral("t"), true);
    item.NdIntegers().AddValue(QStringLiteral("i"), -42);
    // An integer entry with an empty name is still written.
    item.NdIntegers().AddValue(QString(), 7);
    item.SetNdName(QStringLiteral("G"));
    item.SetNdDescription(QStringLiteral("about"));
    // The blocks come out in the order S, I, B, D even though date-times were added first.
    EXPECT_EQ(item.GetDataString(),
              QStringLiteral("<G|about^|Sa^xS|\r\n|Sb^yS||Ii^-42I|\r\n|I^7I||Bf^0B|\r\n|Bt^1B||Dd^86400D|>"));
    item.SetLines(false);
    EXPECT_EQ(item.GetDataString(),
              QStringLiteral("<G|about^|Sa^xS||Sb^yS||Ii^-42I||I^7I||Bf^0B||Bt^1B||Dd^86400D|>"));
}

TEST(TkvNdItemEncoding, EmptyItemEncodesAsEmptyTextAndKeepsTheBuffer)
{
    TkvNdItem item;
    // A header with no entries counts as no content and encodes to an empty string.
    item.LoadValue(QStringLiteral("<|^"), true);
    EXPECT_FALSE(item.GetContent());
    EXPECT_EQ(item.GetDataString(), QString());

    // The buffer still holds the loaded text, so an appending load completes it.
    item.LoadValue(QStringLiteral("|Sk^vS|>"), false);
    EXPECT_EQ(stringsOf(item), (Pairs{{"k", "v"}}));

    // ClearAll empties the buffer as well; name and description stay.
    item.SetNdName(QStringLiteral("kept"));
    // Clears the lists and the buffer; name and description stay.
    item.ClearAll();
    EXPECT_FALSE(item.GetContent());
    EXPECT_EQ(item.NdName(), QStringLiteral("kept"));
    // The buffer now starts without "<", so no item is found and nothing is added.
    item.LoadValue(QStringLiteral("|Sa^bS|>"), false);
    EXPECT_FALSE(item.GetContent());
}

// A bar would break the header split, so both setters ignore such a value and keep the previous
// one.
TEST(TkvNdItemEncoding, NameAndDescriptionRefuseABar)
{
    TkvNdItem item;
    item.SetNdName(QStringLiteral("group"));
    item.SetNdName(QStringLiteral("a|b"));
    item.SetNdDescription(QStringLiteral("desc"));
    item.SetNdDescription(QStringLiteral("|"));
    EXPECT_EQ(item.NdName(), QStringLiteral("group"));
    EXPECT_EQ(item.NdDescription(), QStringLiteral("desc"));
}

TEST(TkvNdItemEncoding, AutoAddReachesAllFourLists)
{
    TkvNdItem item;
    // With AutoAdd on, SetValue on a missing name appends an entry in every list; with it off, the
    // missing name "t" is not added.
    item.SetAutoAdd(true);
    item.NdStrings().SetValue(QStringLiteral("s"), QStringLiteral("v"));
    item.NdIntegers().SetValue(QStringLiteral("i"), 1);
    item.NdBooleans().SetValue(QStringLiteral("b"), true);
    item.NdDateTimes().SetValue(QStringLiteral("d"), 2);
    EXPECT_EQ(item.GetDataString(), QStringLiteral("<|^|Ss^vS||Ii^1I||Bb^1B||Dd^2D|>"));
    item.SetAutoAdd(false);
    item.NdStrings().SetValue(QStringLiteral("t"), QStringLiteral("w"));
    EXPECT_EQ(item.NdStrings().GetCount(), 1);
}

// ---- round trips ----------------------------------------------------------

class TkvNdItemRoundTrip : public testing::TestWithParam<bool>
{
};

// Values contain marker characters on purpose: a capital pair "BS", runs of bars, outer blanks,
// the qint64 extremes, an empty integer name and a leap day. The date-time renders without seconds
// by default, hence 23:59 for 23:59:58. The final check requires the re-encoded text to match byte
// for byte.
TEST_P(TkvNdItemRoundTrip, AllFourKindsComeBack)
{
    TkvNdItem source;
    source.SetLines(GetParam());
    source.SetNdName(QStringLiteral("Group 1"));
    source.SetNdDescription(S(u"说明 text"));
    source.NdStrings().AddValue(QStringLiteral("NbGroupName"), S(u"工程组"));
    source.NdStrings().AddValue(QStringLiteral("File0"), QStringLiteral("C:\\Projects\\A b\\Main.dpr"));
    source.NdStrings().AddValue(QStringLiteral("Blanks"), QStringLiteral("  leading and trailing  "));
    source.NdStrings().AddValue(QStringLiteral("Pairs"), QStringLiteral("BS"));
    source.NdStrings().AddValue(QStringLiteral("Pipes"), QStringLiteral("a||b|x"));
    source.NdIntegers().AddValue(QStringLiteral("Min"), std::numeric_limits<qint64>::min());
    source.NdIntegers().AddValue(QStringLiteral("Max"), std::numeric_limits<qint64>::max());
    source.NdIntegers().AddValue(QString(), 0);
    source.NdBooleans().AddValue(QStringLiteral("On"), true);
    source.NdBooleans().AddValue(QStringLiteral("Off"), false);
    source.NdDateTimes().AddDateTime(QStringLiteral("Saved"), 2024, 2, 29, 23, 59, 58);

    TkvNdItem copy;
    // Parsing accepts both layouts; matching Lines only makes the final comparison of encoded text
    // meaningful.
    copy.SetLines(source.Lines());
    copy.LoadValue(source.GetDataString(), true);

    EXPECT_EQ(copy.NdName(), source.NdName());
    EXPECT_EQ(copy.NdDescription(), source.NdDescription());
    EXPECT_EQ(stringsOf(copy), stringsOf(source));
    ASSERT_EQ(copy.NdIntegers().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.NdIntegers().GetName(i), source.NdIntegers().GetName(i));
        EXPECT_EQ(copy.NdIntegers().GetItem(i), source.NdIntegers().GetItem(i));
    }
    ASSERT_EQ(copy.NdBooleans().GetCount(), 2);
    EXPECT_TRUE(copy.NdBooleans().GetValue(QStringLiteral("On")));
    EXPECT_EQ(copy.NdBooleans().GetName(1), QStringLiteral("Off"));
    EXPECT_FALSE(copy.NdBooleans().GetItem(1));
    ASSERT_EQ(copy.NdDateTimes().GetCount(), 1);
    EXPECT_EQ(copy.NdDateTimes().GetDateTime(QStringLiteral("Saved")), QStringLiteral("2024-02-29 23:59"));
    EXPECT_EQ(copy.GetDataString(), source.GetDataString());
}

INSTANTIATE_TEST_SUITE_P(Lines, TkvNdItemRoundTrip, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "CrLf" : "OneLine"; });

// ---- parsing --------------------------------------------------------------

struct ParseCase
{
    const char *name;
    QString text;
    Pairs strings;
};

class TkvNdItemParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(TkvNdItemParse, ReadsTheStrings)
{
    EXPECT_EQ(parseStrings(GetParam().text), GetParam().strings);
}

// Text before the first "<" is skipped, including a BOM and stray markers, and only the first
// complete item counts. Names are trimmed but values keep their spaces. A missing closing marker
// is tolerated at the end or before ">". A value ending in a capital or a bar swallows its marker
// and loses the whole item. A closing marker of another kind is dropped. Capital pairs such as
// "SS" read as one letter of text. An entry with two carets sends the parse to the next "<".
INSTANTIATE_TEST_SUITE_P(
    Texts, TkvNdItemParse,
    testing::Values(
        ParseCase{"TextBeforeTheItemIsSkipped", S(u"\uFEFF\r\n\r\n  junk ^ |S x S| <|^|Sk^vS|>"), {{"k", "v"}}},
        ParseCase{"TextAfterTheItemIsIgnored", QStringLiteral("<|^|Sk^vS|>\r\ntrailing |Sa^bS|"), {{"k", "v"}}},
        ParseCase{"NameTrimmedValueKept", QStringLiteral("<|^|S \t k\r\n ^  v S|>"), {{"k", "  v "}}},
        ParseCase{"MissingClosingMarkerAtTheEnd", QStringLiteral("<|^|Sa^bS||Sk^v"), {{"a", "b"}, {"k", "v"}}},
        ParseCase{"MissingClosingMarkerBeforeTheEndMarker", QStringLiteral("<|^|Sk^v>"), {{"k", "v"}}},
        ParseCase{"LoneLastLetterIsText", QStringLiteral("<|^|Sk^vS"), {{"k", "vS"}}},
        ParseCase{"LoneLastBarIsText", QStringLiteral("<|^|Sk^v|"), {{"k", "v|"}}},
        ParseCase{"LetterPairsAreText", QStringLiteral("<|^|SSk^BSDIS|"), {{"Sk", "BSDI"}}},
        ParseCase{"ValueEndingInCapitalSwallowsItsMarker",
                  QStringLiteral("<|^|Sk^aSS|\r\n|Sm^nS||Sp^qS|>"), {}},
        ParseCase{"ValueEndingInBarSwallowsItsMarker", QStringLiteral("<|^|Sk^a|S||Sm^nS|>"), {}},
        ParseCase{"ClosingMarkerOfAnotherKindIsDropped", QStringLiteral("<|^|Sa^bI|cS||Sd^eS|>"),
                  {{"a", "bc"}, {"d", "e"}}},
        ParseCase{"EntriesRunTogetherUntilTheSplitCheck", QStringLiteral("<|^|Sa^xI|\r\n|Sb^yS||Sc^zS|>"), {}},
        ParseCase{"SecondOpeningMarkerIsDropped", QStringLiteral("<|^|Sa|S^bS|>"), {{"a", "b"}}},
        ParseCase{"EmptyEntryEndsTheItem", QStringLiteral("<|^|SS||Sk^vS|>"), {}},
        ParseCase{"ParseEndsAtTheFirstItemEnd", QStringLiteral("<|^|Sa^bS|><|^|Sc^dS|>"), {{"a", "b"}}},
        ParseCase{"AnItemAfterAFailedSplitIsRead", QStringLiteral("<|^|Sa^b^cS|<|^|Sc^dS|>"), {{"c", "d"}}},
        ParseCase{"HeaderRunsToTheFirstCaret", QStringLiteral("<|Sk^vS|"), {}},
        ParseCase{"NoCaret", QStringLiteral("<|Sk vS|>"), {}},
        ParseCase{"NoItem", QStringLiteral("|Sk^vS|"), {}}),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// A capital at the end of a value survives only as the second of a pair ("BS", "xBS"). The odd run
// "SSS" fails. "Sb" is fine because the capital is not last.
TEST(TkvNdItemQuirks, CapitalEndingSurvivesOnlyAsSecondOfAPair)
{
    struct Case
    {
        const char *value;
        bool survives;
    } cases[] = {{"aS", false}, {"S", false}, {"xyzD", false}, {"a|", false},
                 {"BS", true},  {"xBS", true}, {"SSS", false}, {"Sb", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        for (const bool lines : {false, true}) {
            TkvNdItem source;
            source.SetLines(lines);
            source.NdStrings().AddValue(QStringLiteral("k"), QString::fromLatin1(c.value));
            source.NdStrings().AddValue(QStringLiteral("m"), QStringLiteral("n"));
            // Either every string comes back or none does: a failed entry also takes the following
            // "m" entry with it.
            const Pairs expected = c.survives ? stringsOf(source) : Pairs{};
            EXPECT_EQ(parseStrings(source.GetDataString()), expected);
        }
    }
}

TEST(TkvNdItemQuirks, HeaderTextAccumulatesWithinOneParse)
{
    // The first entry fails the split, so the parse goes on to the second item,
    // whose header is appended to the first one: "a|b" + "c".
    TkvNdItem item;
    item.LoadValue(QStringLiteral("<a|b^|Sx^y^zS|<c^|Sp^qS|>"), true);
    EXPECT_EQ(item.NdName(), QStringLiteral("a"));
    EXPECT_EQ(item.NdDescription(), QStringLiteral("bc"));
    EXPECT_EQ(stringsOf(item), (Pairs{{"p", "q"}}));

    // "a|b" + "c|d" has three parts: the first header stays.
    TkvNdItem other;
    other.LoadValue(QStringLiteral("<a|b^|Sx^y^zS|<c|d^|Sp^qS|>"), true);
    EXPECT_EQ(other.NdName(), QStringLiteral("a"));
    EXPECT_EQ(other.NdDescription(), QStringLiteral("b"));

    // A new parse starts a new header.
    other.LoadValue(QStringLiteral("<e|f^|Sk^vS|>"), true);
    EXPECT_EQ(other.NdName(), QStringLiteral("e"));
    EXPECT_EQ(other.NdDescription(), QStringLiteral("f"));
}

// A header with no bar or with two bars leaves the old name and description in place, and the
// entries are still read.
TEST(TkvNdItemQuirks, HeaderWithoutExactlyOneBarKeepsNameAndDescription)
{
    for (const char *text : {"<^|Sk^vS|>", "<abc^|Sk^vS|>", "<a|b|c^|Sk^vS|>"}) {
        SCOPED_TRACE(text);
        TkvNdItem item;
        item.SetNdName(QStringLiteral("old"));
        item.SetNdDescription(QStringLiteral("kept"));
        item.LoadValue(QString::fromLatin1(text), true);
        EXPECT_EQ(item.NdName(), QStringLiteral("old"));
        EXPECT_EQ(item.NdDescription(), QStringLiteral("kept"));
        EXPECT_EQ(stringsOf(item), (Pairs{{"k", "v"}}));
    }
}

TEST(TkvNdItemParsing, AppendingLoadReadsTheWholeBufferAgain)
{
    TkvNdItem item;
    item.LoadValue(QStringLiteral("<|^|Sa^1S|"), true);
    item.LoadValue(QStringLiteral("|Sb^2S|>"), false);
    // The appending load neither clears the lists nor skips text already read, so "a" is parsed
    // twice.
    EXPECT_EQ(stringsOf(item), (Pairs{{"a", "1"}, {"a", "1"}, {"b", "2"}}));

    // An empty text changes nothing, not even with clearing.
    item.LoadValue(QString(), true);
    EXPECT_EQ(item.NdStrings().GetCount(), 3);
}

TEST(TkvNdItemParsing, RefusedEntriesAreDroppedAndReadingGoesOn)
{
    TkvNdItem item;
    // Empty name, empty value, then a name holding "B|" built from text pairs.
    item.LoadValue(QStringLiteral("<|^|S^vS||Sk^S||SSB|x^vS||Sok^1S||I^5I||B^1B|>"), true);
    // Refused string entries are dropped without an exception, and parsing continues to the
    // following entries.
    EXPECT_EQ(stringsOf(item), (Pairs{{"ok", "1"}}));
    // Integers and Booleans accept an empty name.
    EXPECT_EQ(item.NdIntegers().GetValue(QString()), 5);
    EXPECT_TRUE(item.NdBooleans().GetValue(QString()));
}

// ---- numbers --------------------------------------------------------------

struct NumberCase
{
    const char *name;
    const char *text;
    qint64 value;
};

class TkvNdItemNumbers : public testing::TestWithParam<NumberCase>
{
};

// Integers and date-times share one number reader. It accepts decimal with an optional sign and
// leading spaces, and hex with a $, 0x or X prefix. Sixteen hex digits wrap as a 64-bit bit
// pattern, so $FFFFFFFFFFFFFFFF is -1. A minus before a hex prefix negates the value, so -$10 is
// -16.
TEST_P(TkvNdItemNumbers, IntegerAndDateTimeEntriesReadSigned64Bit)
{
    const QString value = QString::fromLatin1(GetParam().text);
    TkvNdItem item;
    item.LoadValue(QStringLiteral("<|^|Ii^") + value + QStringLiteral("I||Dd^") + value + QStringLiteral("D|>"), true);
    EXPECT_EQ(item.NdIntegers().GetValue(QStringLiteral("i")), GetParam().value);
    EXPECT_EQ(item.NdDateTimes().GetValue(QStringLiteral("d")), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TkvNdItemNumbers,
    testing::Values(NumberCase{"Zero", "0", 0}, NumberCase{"LeadingZeros", "007", 7},
                    NumberCase{"Negative", "-42", -42}, NumberCase{"Plus", "+5", 5},
                    NumberCase{"LeadingSpaces", "  12", 12},
                    NumberCase{"Max", "9223372036854775807", std::numeric_limits<qint64>::max()},
                    NumberCase{"Min", "-9223372036854775808", std::numeric_limits<qint64>::min()},
                    NumberCase{"Dollar", "$ff", 255}, NumberCase{"ZeroX", "0x10", 16}, NumberCase{"X", "X1f", 31},
                    NumberCase{"HexBitPattern", "$FFFFFFFFFFFFFFFF", -1}, NumberCase{"NegativeHex", "-$10", -16}),
    [](const testing::TestParamInfo<NumberCase> &info) { return std::string(info.param.name); });

// Boolean text is read as a 32-bit integer and is true when its low byte is nonzero. For example,
// 256 is 0x100 (false), 257 is 0x101 (true), and -256 is 0xFFFFFF00 (false). 2147483647 ends in
// 0xFF and is true.
TEST(TkvNdItemNumbers, BooleansAreTrueWhenTheLow8BitsAreSet)
{
    struct Case
    {
        const char *text;
        bool value;
    } cases[] = {{"1", true},      {"0", false},   {"2", true},          {"256", false},
                 {"257", true},    {"-1", true},   {"-256", false},      {"$FF", true},
                 {"$FFFFFF00", false}, {"2147483647", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TkvNdItem item;
        item.LoadValue(QStringLiteral("<|^|Bb^") + QString::fromLatin1(c.text) + QStringLiteral("B|>"), true);
        ASSERT_EQ(item.NdBooleans().GetCount(), 1);
        EXPECT_EQ(item.NdBooleans().GetItem(0), c.value);
    }
}

// Bad numbers include non-digits, empty text, inner or trailing spaces, a bare sign or prefix,
// out-of-range values, decimals and dates for D, and words for B. EConvertError stops the parse
// partway. The string entry before it and the header are kept, while the bad entry and the later
// "c" entry are not.
TEST(TkvNdItemNumbers, MalformedNumberRaisesAndKeepsWhatWasRead)
{
    const char *entries[] = {"|Ik^abcI|", "|Ik^I|",       "|Ik^12 I|",  "|Ik^1 2I|", "|Ik^-I|",
                             "|Ik^$I|",   "|Ik^0xI|",     "|Ik^9223372036854775808I|",
                             "|Ik^-9223372036854775809I|", "|Ik^$1FFFFFFFFFFFFFFFFI|",
                             "|Dk^1.5D|", "|Dk^2024-01-01D|", "|Bk^trueB|", "|Bk^2147483648B|",
                             "|Bk^$1FFFFFFFFB|"};
    for (const char *entry : entries) {
        SCOPED_TRACE(entry);
        TkvNdItem item;
        const QString text = QStringLiteral("<G|D^|Sa^bS|") + QString::fromLatin1(entry) + QStringLiteral("|Sc^dS|>");
        try {
            item.LoadValue(text, true);
            ADD_FAILURE() << "no EConvertError";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("is not a valid integer value"))) << e.what();
        }
        EXPECT_EQ(stringsOf(item), (Pairs{{"a", "b"}}));
        EXPECT_EQ(item.NdName(), QStringLiteral("G"));
        EXPECT_EQ(item.NdDescription(), QStringLiteral("D"));
        EXPECT_EQ(item.NdIntegers().GetCount() + item.NdBooleans().GetCount() + item.NdDateTimes().GetCount(), 0);
    }
}

// ---- long texts -----------------------------------------------------------
// These texts made a naive reader scan the rest of the text again for every
// character; each is about 1 MB.

constexpr int kLong = 1 << 20;

// The repeated "|B" opening markers are dropped, and the closing marker missing at the end is
// tolerated, so one entry named x with value 1 remains.
TEST(TkvNdItemLongTexts, UnclosedEntryIsReadOnce)
{
    QString text = QStringLiteral("<|^");
    while (text.size() < kLong)
        text += QStringLiteral("|B");
    text += QStringLiteral("x^1");
    TkvNdItem item;
    item.LoadValue(text, true);
    ASSERT_EQ(item.NdBooleans().GetCount(), 1);
    EXPECT_EQ(item.NdBooleans().GetName(0), QStringLiteral("x"));
    EXPECT_TRUE(item.NdBooleans().GetItem(0));
}

TEST(TkvNdItemLongTexts, ManyHiddenItemStartsAreSkipped)
{
    // Each "S<" is a text pair to an entry scan, but a start for the outer loop.
    QString text = QStringLiteral("<N|D^");
    while (text.size() < kLong)
        text += QStringLiteral("S<|^");
    TkvNdItem item;
    item.LoadValue(text, true);
    // No entry ever completes, so there is no content, and the first item's header is still in
    // place.
    EXPECT_FALSE(item.GetContent());
    EXPECT_EQ(item.NdName(), QStringLiteral("N"));
    EXPECT_EQ(item.NdDescription(), QStringLiteral("D"));
}

// Each entry with two carets moves the parse on to the next "<", whose header text is appended.
// "|" plus n copies of "x" plus "y" splits into an empty name and a description of n x's followed
// by y.
TEST(TkvNdItemLongTexts, ManyItemsGrowOneHeader)
{
    QString text = QStringLiteral("<|^|Sa^b^cS|");
    qsizetype items = 0;
    while (text.size() < kLong) {
        text += QStringLiteral("<x^|Sa^b^cS|");
        ++items;
    }
    text += QStringLiteral("<y^|Sk^vS|>");
    TkvNdItem item;
    item.LoadValue(text, true);
    EXPECT_EQ(item.NdName(), QString());
    EXPECT_EQ(item.NdDescription(), QString(items, u'x') + u'y');
    EXPECT_EQ(stringsOf(item), (Pairs{{"k", "v"}}));
}

// 40000 entries written with CRLF between them must all parse back in order.
TEST(TkvNdItemLongTexts, ManyEntriesRoundTrip)
{
    TkvNdItem source;
    source.SetLines(true);
    for (int i = 0; source.NdStrings().GetCount() < 40000; ++i)
        source.NdStrings().AddValue(QStringLiteral("File%1").arg(i), QStringLiteral("C:\\p\\Project%1.dpr").arg(i));
    TkvNdItem copy;
    copy.LoadValue(source.GetDataString(), true);
    EXPECT_EQ(stringsOf(copy), stringsOf(source));
}

// ---- the character buffer -------------------------------------------------

TEST(TkvCharListTest, WriteStringReplacesAppendsOrIgnoresEmptyText)
{
    // WriteString appends when its flag is false and replaces when it is true, except that empty
    // text is ignored either way. Chars throws EListError for any index at or past GetCount,
    // including after ClearArray.
    TkvCharList list;
    list.WriteString(QStringLiteral("ab"), false);
    EXPECT_EQ(list.GetToString(), QStringLiteral("ab"));
    list.WriteString(QStringLiteral("cd"), false);
    EXPECT_EQ(list.GetToString(), QStringLiteral("abcd"));
    list.WriteString(QString(), true);
    EXPECT_EQ(list.GetToString(), QStringLiteral("abcd"));
    list.WriteString(QStringLiteral("x"), true);
    EXPECT_EQ(list.GetToString(), QStringLiteral("x"));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Chars(0), QChar(u'x'));
    EXPECT_THROW(list.Chars(1), EListError);
    list.ClearArray();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.Chars(0), EListError);
}

} // namespace
