/*
 * Exercises the package, expert and search-path side of TkvDelphiTool on a test prefix whose
 * registry holds three BDS roots. For XE2 it also holds experts, one known package, a Win32 search
 * path and one package cache entry. Each change is written to the registry and mirrored in the
 * tool's in-memory records, and the tests compare both, including the cases where they disagree:
 * duplicate adds, names converted through the ANSI code page, uninstalls of missing files and
 * writes the registry refuses. The last two tests call the free helpers from KvPackageHelpers
 * directly.
 */
#include "platform/CodePageSettings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/CodePageGuard.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvRegistryRoot.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kRegistry = R"([Software\\CodeGear\\BDS\\7.0] 1702339200
"RootDir"="C:\\D2010\\"

[Software\\Embarcadero\\BDS\\8.0] 1702339200
"RootDir"="C:\\XE\\"

[Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\XE2\\"

[Software\\Embarcadero\\BDS\\9.0\\Experts] 1702339200
"CnWizards"="C:\\Experts\\Wizards.dll"
"GExperts"="C:\\Experts\\GExperts.dll"

[Software\\Embarcadero\\BDS\\9.0\\Known Packages] 1702339200
"C:\\Bpl\\Old.bpl"="Old Package"

[Software\\Embarcadero\\BDS\\9.0\\Library\\Win32] 1702339200
"Search Path"="C:\\A"

[Software\\Embarcadero\\BDS\\9.0\\Package Cache\\Cached.bpl] 1702339200
"Version"="1"
)";

const QString kXe2 = QStringLiteral("Software\\Embarcadero\\BDS\\9.0");

class TkvDelphiToolPackagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *bin : {"C:\\D2010\\Bin", "C:\\XE\\Bin", "C:\\XE2\\Bin"})
            m_prefix.makeFolder(QLatin1String(bin));
        // Only these three files exist; Old.bpl and the two registered expert DLLs are never
        // written, and the uninstall test relies on that for Old.bpl.
        for (const char *file : {"C:\\Bpl\\New.bpl", "C:\\Bpl\\Cached.bpl", "C:\\Experts\\More.dll"})
            m_prefix.writeFile(QLatin1String(file), "MZ");
    }

    std::unique_ptr<TkvDelphiTool> tool(TDelphiVersion version) const
    {
        return std::make_unique<TkvDelphiTool>(DelphiVersionTable::Row(version), m_prefix.host());
    }
    // A fresh key for each lookup, so checks read the registry as written so far.
    IkvRegistryKeyPtr key(const QString &path) const { return TkvRegistryRoot(m_prefix.host()->registry()).OpenKey(path); }
    static QStringList packageFiles(const TkvDelphiTool &t)
    {
        QStringList files;
        // Each record's Filename in order, duplicates included.
        for (int i = 0; i < t.PackagesCount(); ++i)
            files << t.Packages(i).Filename;
        return files;
    }

    TestPrefix m_prefix{kRegistry};
};

TEST_F(TkvDelphiToolPackagesTest, CreationLoadsPackagesAndExperts)
{
    const auto t = tool(DelphiXE2);
    ASSERT_EQ(t->PackagesCount(), 1);
    EXPECT_EQ(t->Packages(0).Filename, QStringLiteral("C:\\Bpl\\Old.bpl"));
    EXPECT_EQ(t->Packages(0).Description, QStringLiteral("Old Package"));
    // Experts are loaded at construction as name,path pairs in the key's value order.
    EXPECT_EQ(t->Experts(), QStringList({"CnWizards,C:\\Experts\\Wizards.dll", "GExperts,C:\\Experts\\GExperts.dll"}));
}

TEST_F(TkvDelphiToolPackagesTest, AddingAPackageTwiceGivesTwoRecordsAndOneValue)
{
    const auto t = tool(DelphiXE2);
    // Missing.bpl does not exist, so nothing is added.
    EXPECT_FALSE(t->AddPackage(QStringLiteral("C:\\Bpl\\Missing.bpl"), QStringLiteral("x")));
    EXPECT_TRUE(t->AddPackage(QStringLiteral("C:\\Bpl\\New.bpl"), QStringLiteral("First")));
    EXPECT_TRUE(t->AddPackage(QStringLiteral("C:\\Bpl\\New.bpl"), QStringLiteral("Second")));
    // There are two records for the same file, but the registry holds one value under that name,
    // carrying the later description.
    EXPECT_EQ(packageFiles(*t), QStringList({"C:\\Bpl\\Old.bpl", "C:\\Bpl\\New.bpl", "C:\\Bpl\\New.bpl"}));
    const auto known = key(kXe2 + "\\Known Packages");
    EXPECT_EQ(known->GetNames().count("C:\\Bpl\\New.bpl"), 1);
    EXPECT_EQ(known->GetStrValue("C:\\Bpl\\New.bpl"), "Second");

    // Matching is case-sensitive, so the lowercase path finds nothing.
    t->RemovePackage(QStringLiteral("c:\\bpl\\new.bpl")); // exact match only: nothing happens
    EXPECT_EQ(t->PackagesCount(), 3);
    // The count goes from 3 to 2: one New.bpl record goes and the single registry value is
    // deleted, while one record for it remains.
    t->RemovePackage(QStringLiteral("C:\\Bpl\\New.bpl"));
    EXPECT_EQ(t->PackagesCount(), 2);
    EXPECT_FALSE(known->ValueExists("C:\\Bpl\\New.bpl"));
}

TEST_F(TkvDelphiToolPackagesTest, RecordsHoldNamesAsTheAnsiCodePageDoes)
{
    const CodePageGuard pages(1252);
    // Under code page 1252, Ü has a byte but the CJK character does not, so the records hold ? in
    // its place.
    const QString name = QStringLiteral(u"C:\\Bpl\\Über无.bpl");
    m_prefix.writeFile(name, "MZ");
    const auto t = tool(DelphiXE2);
    ASSERT_TRUE(t->AddPackage(name, QStringLiteral(u"Paket 无")));
    EXPECT_EQ(t->Packages(1).Filename, QStringLiteral(u"C:\\Bpl\\Über?.bpl"));
    EXPECT_EQ(t->Packages(1).Description, QStringLiteral(u"Paket ?"));
    // Removing by the record deletes the converted name, so the real value stays.
    QString why;
    // The registry value keeps the real name, so deleting the converted name fails with a
    // does-not-exist reason. The record is dropped anyway, taking the count from 2 to 1.
    EXPECT_FALSE(t->RemovePackage(1, &why));
    EXPECT_TRUE(why.contains("does not exist")) << why.toStdString();
    EXPECT_EQ(t->PackagesCount(), 1);
    EXPECT_TRUE(key(kXe2 + "\\Known Packages")->ValueExists(name));
}

TEST_F(TkvDelphiToolPackagesTest, UnInstallReportsOnlyTheCacheEntry)
{
    const auto t = tool(DelphiXE2);
    ASSERT_TRUE(t->AddPackage(QStringLiteral("C:\\Bpl\\New.bpl"), QStringLiteral("n")));
    ASSERT_TRUE(t->AddPackage(QStringLiteral("C:\\Bpl\\Cached.bpl"), QStringLiteral("c")));

    // No cache entry: removed everywhere, still False.
    EXPECT_FALSE(t->UnInstall(QStringLiteral("C:\\Bpl\\New.bpl")));
    // New.bpl has no cache entry and UnInstall returned false, yet its value and record are both
    // gone.
    EXPECT_FALSE(key(kXe2 + "\\Known Packages")->ValueExists("C:\\Bpl\\New.bpl"));
    EXPECT_EQ(packageFiles(*t), QStringList({"C:\\Bpl\\Old.bpl", "C:\\Bpl\\Cached.bpl"}));

    EXPECT_TRUE(t->UnInstall(QStringLiteral("C:\\Bpl\\Cached.bpl")));
    // Cached.bpl's cache key is deleted along with its value and record.
    EXPECT_FALSE(TkvRegistryRoot(m_prefix.host()->registry()).KeyExists(kXe2 + "\\Package Cache\\Cached.bpl"));

    // A file that is gone: only its value goes, the list stays.
    EXPECT_TRUE(t->UnInstall(QStringLiteral("C:\\Bpl\\Old.bpl")));
    // Old.bpl's file was never written, so uninstalling it returns true and removes the value but
    // keeps the record.
    EXPECT_EQ(packageFiles(*t), QStringList({"C:\\Bpl\\Old.bpl"}));
    // A second try finds no value and fails.
    EXPECT_FALSE(t->UnInstall(QStringLiteral("C:\\Bpl\\Old.bpl")));
}

TEST_F(TkvDelphiToolPackagesTest, ExpertsAreReloadedAfterRemoval)
{
    const auto t = tool(DelphiXE2);
    // The DLL must exist to be added.
    EXPECT_FALSE(t->AddExpert(QStringLiteral("Missing"), QStringLiteral("C:\\Experts\\Missing.dll")));
    EXPECT_TRUE(t->AddExpert(QStringLiteral("More"), QStringLiteral("C:\\Experts\\More.dll")));
    EXPECT_EQ(t->Experts().size(), 3);
    // After removal the list is read again: index 0, CnWizards, goes, and the added More follows
    // GExperts.
    t->RemoveExpert(0);
    EXPECT_EQ(t->Experts(), QStringList({"GExperts,C:\\Experts\\GExperts.dll", "More,C:\\Experts\\More.dll"}));
    // Removal by name uses the value name, not the DLL path.
    t->RemoveExpert(QStringLiteral("More"));
    EXPECT_EQ(t->Experts(), QStringList({"GExperts,C:\\Experts\\GExperts.dll"}));
}

TEST_F(TkvDelphiToolPackagesTest, SearchPathMerges)
{
    // stored is written first, added is merged in, and expected is what the value must hold
    // afterwards.
    struct Row
    {
        const char *stored;
        const char *added;
        const char *expected;
    };
    // Row five traced: C:\B is already present, the empty part is dropped, and C:\C is appended
    // twice, since duplicates within the added string stay.
    const Row rows[] = {
        {"C:\\A", "C:\\A;C:\\B", "C:\\A;C:\\B"},
        {"", "C:\\A;C:\\B", "C:\\A;C:\\B"},
        {"", ";C:\\A;;", ";C:\\A;;"},          // taken as given when nothing is stored
        {"C:\\A", "C:\\a", "C:\\A;C:\\a"},     // compared with case
        {"C:\\A;C:\\B", "C:\\B;;C:\\C;C:\\C", "C:\\A;C:\\B;C:\\C;C:\\C"},
    };
    const auto t = tool(DelphiXE2);
    const auto win32 = key(kXe2 + "\\Library\\Win32");
    // The same key object is reused for every row, and each row starts by overwriting the stored
    // value.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.added);
        win32->SetStrValue("Search Path", QLatin1String(row.stored));
        t->AddSearchPath(QLatin1String(row.added), dpWin32);
        EXPECT_EQ(win32->GetStrValue("Search Path"), QLatin1String(row.expected));
    }
    // An empty addition leaves the last row's value unchanged.
    t->AddSearchPath(QString(), dpWin32);
    EXPECT_EQ(win32->GetStrValue("Search Path"), QLatin1String(rows[4].expected));
}

TEST_F(TkvDelphiToolPackagesTest, SearchPathKeyFollowsVersionAndPlatform)
{
    // Delphi 2010 writes to Library itself whatever the platform, XE writes its OSX path to Win32,
    // and only XE2 uses an OSX32 key.
    tool(Delphi2010)->AddSearchPath(QStringLiteral("C:\\P"), dpWin64);
    EXPECT_EQ(key("Software\\CodeGear\\BDS\\7.0\\Library")->GetStrValue("Search Path"), "C:\\P");
    tool(DelphiXE)->AddSearchPath(QStringLiteral("C:\\P"), dpOsx);
    EXPECT_EQ(key("Software\\Embarcadero\\BDS\\8.0\\Library\\Win32")->GetStrValue("Search Path"), "C:\\P");
    tool(DelphiXE2)->AddSearchPath(QStringLiteral("C:\\P"), dpOsx);
    EXPECT_EQ(key(kXe2 + "\\Library\\OSX32")->GetStrValue("Search Path"), "C:\\P");
}

TEST_F(TkvDelphiToolPackagesTest, InstallLooksForTheBplNamedBeforeTheFirstDot)
{
    // An executable that exits with 0 is placed where XE2's DCC32.EXE is expected.
    m_prefix.writeFile(QStringLiteral("C:\\XE2\\Bin\\DCC32.EXE"), "#!/bin/sh\nexit 0\n", true);
    m_prefix.writeFile(QStringLiteral("D:\\Src\\Core.Tools.dpk"), "package Core.Tools;\nend.\n");
    m_prefix.makeFolder(QStringLiteral("D:\\Bpl"));
    const auto t = tool(DelphiXE2);
    t->SetBplOutput(QStringLiteral("D:\\Bpl"));
    QString asked;
    t->SetOnAddPackage([&](bool &, const QString &file, QString &) { asked = file; });
    // The handler gets D:\Bpl\Core.bpl, cut at the first dot of Core.Tools, although that file
    // does not exist yet and Install returns false.
    EXPECT_FALSE(t->Install(QStringLiteral("D:\\Src\\Core.Tools.dpk")));
    EXPECT_EQ(asked, QStringLiteral("D:\\Bpl\\Core.bpl"));

    // The handler may refuse: True without registering.
    m_prefix.writeFile(QStringLiteral("D:\\Bpl\\Core.bpl"), "MZ");
    t->SetOnAddPackage([](bool &add, const QString &, QString &) { add = false; });
    // With add set to false, Install still returns true but registers nothing.
    EXPECT_TRUE(t->Install(QStringLiteral("D:\\Src\\Core.Tools.dpk")));
    EXPECT_FALSE(key(kXe2 + "\\Known Packages")->ValueExists("D:\\Bpl\\Core.bpl"));

    // Or change the description.
    t->SetOnAddPackage([](bool &, const QString &, QString &description) { description = "Core tools"; });
    // The description set in the handler is the one stored.
    EXPECT_TRUE(t->Install(QStringLiteral("D:\\Src\\Core.Tools.dpk")));
    EXPECT_EQ(key(kXe2 + "\\Known Packages")->GetStrValue("D:\\Bpl\\Core.bpl"), "Core tools");
}

TEST_F(TkvDelphiToolPackagesTest, RefusedRegistryWritesChangeNothing)
{
    const auto t = tool(DelphiXE2);
    // Two packages now: Old.bpl and Cached.bpl.
    ASSERT_TRUE(t->AddPackage(QStringLiteral("C:\\Bpl\\Cached.bpl"), QStringLiteral("c")));
    // A registry that does not start like Wine's is never written.
    QFile file(m_prefix.userRegPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    file.close();
    // Only the header's version changes, and every byte after it is kept so the final comparison
    // can check the whole file.
    content.replace("WINE REGISTRY Version 2", "WINE REGISTRY Version 9");
    TestPrefix::writeHostFile(m_prefix.userRegPath(), content);

    EXPECT_FALSE(t->AddPackage(QStringLiteral("C:\\Bpl\\New.bpl"), QStringLiteral("n")));
    EXPECT_FALSE(t->AddExpert(QStringLiteral("More"), QStringLiteral("C:\\Experts\\More.dll")));
    // Removals keep their records too, so that the same call works once the file can be written.
    QString why;
    EXPECT_FALSE(t->RemovePackage(0, &why));
    EXPECT_FALSE(why.isEmpty());
    QString uninstallWhy;
    EXPECT_FALSE(t->UnInstall(QStringLiteral("C:\\Bpl\\Cached.bpl"), &uninstallWhy));
    EXPECT_EQ(uninstallWhy, why) << "the registry's reason, not the cache entry's";
    EXPECT_FALSE(t->RemoveExpert(0));
    // Every failed change kept its records, leaving two packages and two experts, and the file is
    // unchanged byte for byte.
    EXPECT_EQ(t->PackagesCount(), 2);
    EXPECT_EQ(t->Experts().size(), 2);
    QFile after(m_prefix.userRegPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
}

TEST(KvPackageHelpersTest, FileNamesAndFields)
{
    // The name is cut at the first dot, so Core.Tools.dpk gives Core; with the first flag the
    // folder is kept too, and with both flags set the full file name comes back without the
    // folder.
    EXPECT_EQ(ExtractFileNameOnly("D:\\Src\\Core.Tools.dpk", false, false), "Core");
    EXPECT_EQ(ExtractFileNameOnly("D:\\Src\\Core.Tools.dpk", true, false), "D:\\Src\\Core");
    EXPECT_EQ(ExtractFileNameOnly("D:\\Src\\Core.Tools.dpk", true, true), "Core.Tools.dpk");
    // A path ending in a backslash has no file name and gives an empty string, while a bare name
    // without dots comes back whole.
    EXPECT_EQ(ExtractFileNameOnly("D:\\Src\\", true, false), "");
    EXPECT_EQ(ExtractFileNameOnly("Plain", false, false), "Plain");

    // Fields count from 1: 0 and 4 are out of range for three fields and give empty strings, and
    // the delimiter may be longer than one character.
    EXPECT_EQ(GetDelimitedField("a,b,c", ",", 2), "b");
    EXPECT_EQ(GetDelimitedField("a,b,c", ",", 4), "");
    EXPECT_EQ(GetDelimitedField("a,b,c", ",", 0), "");
    EXPECT_EQ(GetDelimitedField("a::b", "::", 2), "b");
}

TEST(KvPackageHelpersTest, AnsiShortStringCutsAtTwoHundredFiftyBytes)
{
    // 300 single-byte characters are cut to 250.
    EXPECT_EQ(AnsiShortString(QString(300, 'x')).size(), 250);
    // Two-byte characters in UTF-8: 125 fit, none is split.
    EXPECT_EQ(AnsiShortString(QString(200, QChar(0x00E9))), QString(125, QChar(0x00E9)));
}

} // namespace
