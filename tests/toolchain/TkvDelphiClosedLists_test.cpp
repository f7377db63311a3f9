/*
 * Checks the Delphi reopen lists against a Wine user.reg written into a temporary folder. The
 * fixture seeds the file, a HostContext reads it through WineRegistryBackend, and each test builds
 * a list from the Delphi 7 row. Lists load on construction and edits stay in memory. Update(true)
 * writes them to the registry and Update(false) reloads them from it.
 */
#include "platform/HostContext.h"
#include "platform/WineRegistryBackend.h"
#include "toolchain/TkvDelphiClosedFiles.h"
#include "toolchain/TkvDelphiClosedProjects.h"
#include "toolchain/TkvRegistryRoot.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Delphi 7's reopen lists, in the form Wine stores them.
const char kUserReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Closed Files] 1700000000\n"
    "#time=1d9a1b2c3d4e5f6\n"
    "\"File_0\"=\"C:\\\\Work\\\\Unit1.pas\"\n"
    "\n"
    "[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Closed Projects] 1700000000\n"
    "#time=1d9a1b2c3d4e5f6\n"
    "\"File_0\"=\"C:\\\\Work\\\\A.dpr\"\n"
    "\"File_1\"=\"\"\n"
    "\"File_2\"=\"C:\\\\Work\\\\C.dpr\"\n"
    "\"Max\"=\"10\"\n"
    "\"Old_File_3\"=\"C:\\\\Old\\\\D.dpr\"\n";

// m_prefix is declared before m_host, so the temporary folder exists before SetUp writes into it
// and is removed only after the host context is destroyed.
class ClosedListsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = m_prefix.filePath(QStringLiteral("user.reg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kUserReg);
        file.close();
        m_host = std::make_shared<HostContext>(m_prefix.path(), std::make_shared<WineRegistryBackend>(path));
        m_data = DelphiVersionTable::Row(Delphi7);
    }

    QStringList projects(const TkvDelphiClosedProjects &list)
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Projects(i);
        return out;
    }
    // Opens the key anew on every call, so each check reads what the registry holds at that moment
    // and not the list's own copy.
    IkvRegistryKeyPtr projectsKey() { return TkvRegistryRoot(m_host->registry()).OpenKey(m_data.RootKey + "\\Closed Projects"); }

    QTemporaryDir m_prefix;
    HostContextPtr m_host;
    TDelphiVersionData m_data;
};

TEST_F(ClosedListsTest, LoadsFileValuesAndRewritesThemWithoutGaps)
{
    TkvDelphiClosedProjects list(m_data, m_host);
    // The empty File_1 is skipped, Old_File_3 is read as an entry and Max is not one, giving three
    // projects from five values.
    EXPECT_EQ(projects(list), QStringList({"C:\\Work\\A.dpr", "C:\\Work\\C.dpr", "C:\\Old\\D.dpr"}));

    ASSERT_TRUE(list.Update(true));
    // Wine keeps a key's values sorted by name.
    EXPECT_EQ(projectsKey()->GetNames(), QStringList({"File_0", "File_1", "File_2", "Max"}));
    // C.dpr moved from File_2 to File_1 because the empty slot before it was dropped.
    EXPECT_EQ(projectsKey()->GetStrValue("File_1"), "C:\\Work\\C.dpr");
    EXPECT_EQ(projectsKey()->GetStrValue("Max"), "10");

    TkvDelphiClosedFiles files(m_data, m_host);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Files(0), "C:\\Work\\Unit1.pas");
}

TEST_F(ClosedListsTest, EditsStayInMemoryUntilWritten)
{
    TkvDelphiClosedProjects list(m_data, m_host);
    list.Delete(5); // out of range: nothing happens
    list.Delete(0);
    list.SetClosedProject(0, "C:\\New.dpr");
    // Delete(0) removed A.dpr, leaving C.dpr and D.dpr, and setting index 0 then replaced C.dpr.
    EXPECT_EQ(projects(list), QStringList({"C:\\New.dpr", "C:\\Old\\D.dpr"}));
    EXPECT_EQ(projectsKey()->GetStrValue("File_0"), "C:\\Work\\A.dpr");

    // Reloading discards the unsaved edits, so the three stored projects are back and index 3 is
    // one past the end.
    list.Update(false);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_THROW(list.Projects(3), std::out_of_range);
    EXPECT_THROW(list.SetClosedProject(-1, "x"), std::out_of_range);
}

TEST_F(ClosedListsTest, ClearThenWriteRemovesEveryEntry)
{
    TkvDelphiClosedProjects list(m_data, m_host);
    list.Clear();
    list.Update(true);
    // Clear empties only the entries, and Max survives the write.
    EXPECT_EQ(projectsKey()->GetNames(), QStringList{"Max"});
    list.Update(false);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ClosedListsTest, MissingKeyIsAnEmptyList)
{
    // This registry has no XE2 key at all, yet construction still succeeds with no entries.
    TkvDelphiClosedFiles files(DelphiVersionTable::Row(DelphiXE2), m_host);
    EXPECT_EQ(files.Count(), 0);
}

} // namespace
