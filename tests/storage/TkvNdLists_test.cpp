/*
 * Tests the four name/value lists (strings, integers, booleans and date-times) through one typed
 * suite. Each traits struct supplies the list type, two sample values, the value a failed lookup
 * returns and the block text expected for two entries. TkvNdListTest then runs the same lookup,
 * replace, position, delete and encoding checks on each list. Plain tests afterwards cover the
 * adding rules that differ: the string list refuses empty names and values, the typed lists take
 * an empty name, and every list refuses any text that contains a token from the table
 * NdReservedTokens holds and searches.
 */
#include "storage/NdReservedTokens.h"
#include "storage/TkvNdBooleans.h"
#include "storage/TkvNdDateTimes.h"
#include "storage/TkvNdIntegers.h"
#include "storage/TkvNdStrings.h"

#include "platform/EListError.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What differs between the four lists; the operations are the same.
struct StringsTraits
{
    using List = TkvNdStrings;
    using Value = QString;
    static Value a() { return QStringLiteral("x"); }
    // The inner space checks that a value keeps its blanks in the block text, as twoEntries
    // expects.
    static Value b() { return QStringLiteral("y z"); }
    // absent is what GetValue must give for a name not in the list; for strings that is an empty
    // string.
    static Value absent() { return QString(); }
    static QString twoEntries(bool lines)
    {
        // Each entry is written as a bar, the type letter, the name, a caret, the value, the type
        // letter again and a bar. With lines the entries are joined by CR LF, otherwise they are
        // joined directly.
        return QStringLiteral("|Sn^xS|") + (lines ? QStringLiteral("\r\n") : QString()) + QStringLiteral("|SN^y zS|");
    }
};

struct IntegersTraits
{
    using List = TkvNdIntegers;
    using Value = qint64;
    static Value a() { return -5; }
    // 1234567890123 exceeds the 32-bit range, so the encoding must carry all 64 bits; the negative
    // a checks that the sign is kept.
    static Value b() { return 1234567890123; }
    static Value absent() { return 0; }
    static QString twoEntries(bool lines)
    {
        return QStringLiteral("|In^-5I|") + (lines ? QStringLiteral("\r\n") : QString()) + QStringLiteral("|IN^1234567890123I|");
    }
};

struct BooleansTraits
{
    using List = TkvNdBooleans;
    using Value = bool;
    static Value a() { return true; }
    static Value b() { return false; }
    // absent equals b here, so a missing-name lookup cannot be told apart from a stored false by
    // value alone.
    static Value absent() { return false; }
    static QString twoEntries(bool lines)
    {
        return QStringLiteral("|Bn^1B|") + (lines ? QStringLiteral("\r\n") : QString()) + QStringLiteral("|BN^0B|");
    }
};

struct DateTimesTraits
{
    using List = TkvNdDateTimes;
    using Value = qint64;
    // Both values are written as plain decimal numbers, as twoEntries shows; -1 checks the sign.
    static Value a() { return 86400; }
    static Value b() { return -1; }
    static Value absent() { return 0; }
    static QString twoEntries(bool lines)
    {
        return QStringLiteral("|Dn^86400D|") + (lines ? QStringLiteral("\r\n") : QString()) + QStringLiteral("|DN^-1D|");
    }
};

// Each test gets a fresh, empty list of the traits' type; tests that call fill rely on the indexes
// 0, 1 and 2 it produces.
template <typename Traits>
class TkvNdListTest : public testing::Test
{
protected:
    using List = typename Traits::List;

    // "n" = a, "N" = b, "n" = b: names are case-sensitive, duplicates allowed.
    void fill()
    {
        // AddValue returns the new entry's index. A failing ASSERT here returns only from fill,
        // not from the calling test.
        ASSERT_EQ(list.AddValue(QStringLiteral("n"), Traits::a()), 0);
        ASSERT_EQ(list.AddValue(QStringLiteral("N"), Traits::b()), 1);
        ASSERT_EQ(list.AddValue(QStringLiteral("n"), Traits::b()), 2);
    }

    List list;
};

using ListTypes = testing::Types<StringsTraits, IntegersTraits, BooleansTraits, DateTimesTraits>;

// Name generator for the typed suite, so results read as Strings, Integers and so on instead of
// numeric indexes; the int index is not used.
class ListNames
{
public:
    template <typename T>
    static std::string GetName(int)
    {
        // Every branch returns, so a plain if works; any traits type not listed here falls through
        // to "DateTimes".
        if (std::is_same_v<T, StringsTraits>)
            return "Strings";
        if (std::is_same_v<T, IntegersTraits>)
            return "Integers";
        if (std::is_same_v<T, BooleansTraits>)
            return "Booleans";
        return "DateTimes";
    }
};

TYPED_TEST_SUITE(TkvNdListTest, ListTypes, ListNames);

TYPED_TEST(TkvNdListTest, LookupsFindTheFirstExactMatch)
{
    // On an empty list a lookup gives -1.
    EXPECT_EQ(this->list.GetValueIndex(QStringLiteral("n")), -1);
    this->fill();
    EXPECT_EQ(this->list.GetCount(), 3);
    EXPECT_EQ(this->list.GetValueIndex(QStringLiteral("n")), 0);
    EXPECT_EQ(this->list.GetValueIndex(QStringLiteral("N")), 1);
    // With n=a, N=b, n=b, looking up "n" gives 0 (the first match), "N" gives 1 (case matters) and
    // "n " gives -1 (no trimming).
    EXPECT_EQ(this->list.GetValueIndex(QStringLiteral("n ")), -1);
    EXPECT_EQ(this->list.GetValue(QStringLiteral("n")), TypeParam::a());
    EXPECT_EQ(this->list.GetValue(QStringLiteral("missing")), TypeParam::absent());
    EXPECT_EQ(this->list.GetName(2), QStringLiteral("n"));
    EXPECT_EQ(this->list.GetItem(2), TypeParam::b());
}

TYPED_TEST(TkvNdListTest, SetValueReplacesTheFirstMatchOrAddsOnlyWithAutoAdd)
{
    this->fill();
    // Only the first "n" (index 0) changes; index 2 already held b and must still hold it.
    this->list.SetValue(QStringLiteral("n"), TypeParam::b());
    EXPECT_EQ(this->list.GetItem(0), TypeParam::b());
    EXPECT_EQ(this->list.GetItem(2), TypeParam::b());

    // Without AutoAdd an unknown name is ignored; with AutoAdd it is appended at the end, index 3.
    this->list.SetValue(QStringLiteral("new"), TypeParam::a());
    EXPECT_EQ(this->list.GetCount(), 3);
    this->list.SetAutoAdd(true);
    this->list.SetValue(QStringLiteral("new"), TypeParam::a());
    ASSERT_EQ(this->list.GetCount(), 4);
    EXPECT_EQ(this->list.GetName(3), QStringLiteral("new"));
    EXPECT_EQ(this->list.GetItem(3), TypeParam::a());
}

TYPED_TEST(TkvNdListTest, PositionsAreCheckedButTextsAreNot)
{
    this->fill();
    this->list.SetItem(1, TypeParam::a());
    EXPECT_EQ(this->list.GetValue(QStringLiteral("N")), TypeParam::a());
    // Replacing does not test for reserved tokens; callers must.
    this->list.SetName(1, QStringLiteral("a^b"));
    EXPECT_EQ(this->list.GetValueIndex(QStringLiteral("a^b")), 1);

    // -1 and 3 (equal to the count) are both out of range: each get and set throws EListError, and
    // the failed sets leave the count at 3.
    for (const int index : {-1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(this->list.GetItem(index), EListError);
        EXPECT_THROW(this->list.SetItem(index, TypeParam::a()), EListError);
        EXPECT_THROW(this->list.GetName(index), EListError);
        EXPECT_THROW(this->list.SetName(index, QStringLiteral("x")), EListError);
    }
    EXPECT_EQ(this->list.GetCount(), 3);
}

TYPED_TEST(TkvNdListTest, DeleteReportsWhetherAnEntryWentAway)
{
    this->fill();
    // Both overloads report a miss as false instead of throwing.
    EXPECT_FALSE(this->list.DeleteValue(QStringLiteral("missing")));
    EXPECT_FALSE(this->list.DeleteValue(-1));
    EXPECT_FALSE(this->list.DeleteValue(3));
    // Deleting by name removes only the first "n", so a later lookup finds the former index 2,
    // which holds b. Deleting index 0 then removes "N" and leaves one entry, named "n".
    EXPECT_TRUE(this->list.DeleteValue(QStringLiteral("n")));
    EXPECT_EQ(this->list.GetValue(QStringLiteral("n")), TypeParam::b());
    EXPECT_TRUE(this->list.DeleteValue(0));
    EXPECT_EQ(this->list.GetCount(), 1);
    EXPECT_EQ(this->list.GetName(0), QStringLiteral("n"));
    this->list.Clear();
    EXPECT_EQ(this->list.GetCount(), 0);
    EXPECT_FALSE(this->list.DeleteValue(0));
}

TYPED_TEST(TkvNdListTest, BlockEncoding)
{
    // An empty list encodes to an empty string even when lines are asked for.
    EXPECT_EQ(this->list.GetDataString(true), QString());
    this->list.AddValue(QStringLiteral("n"), TypeParam::a());
    this->list.AddValue(QStringLiteral("N"), TypeParam::b());
    EXPECT_EQ(this->list.GetDataString(false), TypeParam::twoEntries(false));
    EXPECT_EQ(this->list.GetDataString(true), TypeParam::twoEntries(true));
    // DataString gives the same text as GetDataString(false).
    EXPECT_EQ(this->list.DataString(), TypeParam::twoEntries(false));
}

// ---- adding rules ---------------------------------------------------------

const char *const kReservedNames[] = {"a<b", "a>", "|Bx", "xB|", "|S", "S|y", "z|I", "I|", "|D", "D|", "^", "x^y"};

TEST(TkvNdStringsAdd, RefusesEmptyTextsAndReservedTokens)
{
    TkvNdStrings list;
    // An empty name or an empty value is refused with -1, and so is a reserved token in either
    // one; nothing is added.
    EXPECT_EQ(list.AddValue(QString(), QStringLiteral("v")), -1);
    EXPECT_EQ(list.AddValue(QStringLiteral("n"), QString()), -1);
    for (const char *text : kReservedNames) {
        SCOPED_TRACE(text);
        EXPECT_EQ(list.AddValue(QString::fromLatin1(text), QStringLiteral("v")), -1);
        EXPECT_EQ(list.AddValue(QStringLiteral("n"), QString::fromLatin1(text)), -1);
    }
    EXPECT_EQ(list.GetCount(), 0);

    // An empty text on an absent name adds nothing, even with AutoAdd.
    list.SetAutoAdd(true);
    list.SetValue(QStringLiteral("n"), QString());
    EXPECT_EQ(list.GetCount(), 0);
    // Lower-case letters and lone bars are no markers.
    EXPECT_EQ(list.AddValue(QStringLiteral("s|b"), QStringLiteral("|x| |s B")), 0);
    // An existing entry takes an empty text: replacing is not tested.
    list.SetValue(QStringLiteral("s|b"), QString());
    EXPECT_EQ(list.GetItem(0), QString());
    // An empty name never matches.
    list.SetName(0, QString());
    EXPECT_EQ(list.GetValueIndex(QString()), -1);
}

TEST(TkvNdTypedListsAdd, AcceptEmptyNamesAndRefuseReservedTokens)
{
    TkvNdIntegers integers;
    TkvNdDateTimes dateTimes;
    TkvNdBooleans booleans;
    // Unlike the string list, the typed lists take an empty name and find it again at index 0.
    EXPECT_EQ(integers.AddValue(QString(), 1), 0);
    EXPECT_EQ(dateTimes.AddValue(QString(), 1), 0);
    EXPECT_EQ(booleans.AddValue(QString(), true), 0);
    EXPECT_EQ(integers.GetValueIndex(QString()), 0);
    for (const char *text : kReservedNames) {
        SCOPED_TRACE(text);
        EXPECT_EQ(integers.AddValue(QString::fromLatin1(text), 1), -1);
        EXPECT_EQ(dateTimes.AddValue(QString::fromLatin1(text), 1), -1);
        EXPECT_EQ(booleans.AddValue(QString::fromLatin1(text), true), -1);
        // SetValue with AutoAdd also refuses a reserved name, so each count stays at 1.
        integers.SetAutoAdd(true);
        integers.SetValue(QString::fromLatin1(text), 2);
    }
    EXPECT_EQ(integers.GetCount(), 1);
    EXPECT_EQ(dateTimes.GetCount(), 1);
    EXPECT_EQ(booleans.GetCount(), 1);
}

TEST(TkvNdReservedTokens, TableAndSearch)
{
    // The table is compared in order. HasReservedToken is true when any token occurs anywhere in
    // the text (x^y through ^, xB| through B|). It is false for empty text, for bars alone and for
    // bars beside lower-case letters.
    EXPECT_EQ(NdReservedTokens::Tokens(),
              (QStringList{"<", ">", "|B", "B|", "|S", "S|", "|I", "I|", "|D", "D|", "^"}));
    EXPECT_FALSE(NdReservedTokens::HasReservedToken(QString()));
    for (const char *text : kReservedNames)
        EXPECT_TRUE(NdReservedTokens::HasReservedToken(QString::fromLatin1(text))) << text;
    for (const char *text : {"|", "||", "b|", "|s", "BSDI", "B | S", "x|y"})
        EXPECT_FALSE(NdReservedTokens::HasReservedToken(QString::fromLatin1(text))) << text;
}

} // namespace
