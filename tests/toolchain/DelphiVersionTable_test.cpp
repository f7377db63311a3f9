/*
 * Checks the static Delphi version table. Each row sits at the index of its own IDEVersion, and
 * Row() hands back a reference into Rows(). The known versions carry fixed version strings,
 * display names, registry root keys and numbers. The VersionUnknown row holds one-NUL strings and
 * also answers out-of-range versions. The last test pins enumerator values that other code relies
 * on by number.
 */
#include "toolchain/DelphiVersionTable.h"

#include <gtest/gtest.h>

namespace {

TEST(DelphiVersionTableTest, RowsAreIndexedByTheirOwnVersion)
{
    const auto &rows = DelphiVersionTable::Rows();
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 0; i < DelphiVersionTable::Count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(rows[i].IDEVersion), i);
        // Comparing addresses shows that Row() returns the stored row itself rather than a copy.
        EXPECT_EQ(&DelphiVersionTable::Row(static_cast<TDelphiVersion>(i)), &rows[i]);
    }
    EXPECT_EQ(DelphiVersionTable::First, Delphi7);
    EXPECT_EQ(DelphiVersionTable::Last, DelphiXE5);
}

TEST(DelphiVersionTableTest, HoldsTheKnownVersions)
{
    struct Expected
    {
        TDelphiVersion version;
        const char *versionStr;
        const char *name;
        const char *rootKey;
        int number;
    };
    // The number column skips values, going 7, 9 and later 12, 14, so it cannot be derived from
    // the enum index and each row is checked as listed.
    const Expected expected[] = {
        {Delphi7, "7.0", "Delphi 7", "Software\\Borland\\Delphi\\7.0", 7},
        {Delphi2005, "3.0", "Delphi 2005", "Software\\Borland\\BDS\\3.0", 9},
        {Delphi2006, "4.0", "Delphi 2006", "Software\\Borland\\BDS\\4.0", 10},
        {Delphi2007, "5.0", "Delphi 2007", "Software\\Borland\\BDS\\5.0", 11},
        {Delphi2009, "6.0", "Delphi 2009", "Software\\CodeGear\\BDS\\6.0", 12},
        {Delphi2010, "7.0", "Delphi 2010", "Software\\CodeGear\\BDS\\7.0", 14},
        {DelphiXE, "8.0", "Delphi XE", "Software\\Embarcadero\\BDS\\8.0", 15},
        {DelphiXE2, "9.0", "Delphi XE2", "Software\\Embarcadero\\BDS\\9.0", 16},
        {DelphiXE3, "10.0", "Delphi XE3", "Software\\Embarcadero\\BDS\\10.0", 17},
        {DelphiXE4, "11.0", "Delphi XE4", "Software\\Embarcadero\\BDS\\11.0", 18},
        {DelphiXE5, "12.0", "Delphi XE5", "Software\\Embarcadero\\BDS\\12.0", 19},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        const TDelphiVersionData &row = DelphiVersionTable::Row(e.version);
        EXPECT_EQ(row.VersionStr, QLatin1String(e.versionStr));
        EXPECT_EQ(row.VersionName, QLatin1String(e.name));
        EXPECT_EQ(row.RootKey, QLatin1String(e.rootKey));
        EXPECT_EQ(row.Version, e.number);
    }
}

TEST(DelphiVersionTableTest, PlaceholderRowHoldsSingleNulStrings)
{
    const TDelphiVersionData &row = DelphiVersionTable::Row(VersionUnknown);
    // QString(QChar(0)) is a one-character string, not an empty one, so a row with an empty
    // VersionStr would fail here.
    const QString nul(QChar(0));
    EXPECT_EQ(row.VersionStr, nul);
    EXPECT_EQ(row.VersionName, nul);
    EXPECT_EQ(row.RootKey, nul);
    EXPECT_EQ(row.Version, 0);
    EXPECT_EQ(row.IDEVersion, VersionUnknown);
    // An out-of-range version never reads past the table.
    EXPECT_EQ(&DelphiVersionTable::Row(static_cast<TDelphiVersion>(40)), &row);
}

TEST(DelphiVersionTableTest, EnumerationsKeepTheirOrder)
{
    // These pairs tie values across separate enumerations, so reordering one without the other
    // breaks the comparison; the static_assert keeps TDelphiVersion at four bytes.
    EXPECT_EQ(static_cast<int>(DelphiXE5), 11);
    EXPECT_EQ(static_cast<int>(TpOSX), static_cast<int>(DCCOSX));
    EXPECT_EQ(static_cast<int>(TpWindows64bt), static_cast<int>(DCC64));
    EXPECT_EQ(static_cast<int>(BcDebug), 1);
    EXPECT_EQ(static_cast<int>(dpOsx), 2);
    static_assert(sizeof(TDelphiVersion) == 4);
}

} // namespace
