/*
 * Drives TkvDirDialog with a substituted folder browser, against a TestPrefix that maps Windows
 * drive paths to host folders. Each test installs a browser through choose and calls Execute. It
 * then checks three things: show and close fire around the browser, the caption, root and flags
 * reach it, and the chosen host folder comes back as a Windows path with a trailing backslash,
 * with its last element as DirName. A drive root is named from a label file inside it. A cancel,
 * or a path that is not an existing folder, leaves both results empty.
 */
#include "components/TkvDirDialog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

class TkvDirDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Events are appended in the order they fire, so tests can check that show comes before
        // close on each Execute.
        m_dialog.SetOnShow([this](TkvDirDialog *) { m_events << QStringLiteral("show"); });
        m_dialog.SetOnClose([this](TkvDirDialog *) { m_events << QStringLiteral("close"); });
    }

    // The browser confirms hostPath (or cancels when it is empty) and keeps what it was given.
    void choose(const QString &hostPath)
    {
        // A later call replaces the earlier browser, which lets one test first confirm and then
        // cancel.
        m_dialog.SetBrowser([this, hostPath](QWidget *, const QString &title, const QString &root, TUlFlags flags,
                                             QString &chosen) {
            m_title = title;
            m_root = root;
            m_flags = flags;
            chosen = hostPath;
            return !hostPath.isEmpty();
        });
    }

    // Declared before m_dialog because members are built in declaration order and the dialog is
    // built from this prefix's mapper.
    TestPrefix m_prefix;
    TkvDirDialog m_dialog{nullptr, m_prefix.mapper()};
    QStringList m_events;
    QString m_title;
    QString m_root;
    // Starts at a value no test expects, so a later check on m_flags proves the browser was called
    // and saw the dialog's flags.
    TUlFlags m_flags = F_RETURNONLYFSDIRS;
};

TEST_F(TkvDirDialogTest, AFolderInsideTheDriveComesBackAsAWindowsPath)
{
    m_prefix.makeFolder(QStringLiteral("C:\\Temp"));
    m_dialog.SetCaption(QStringLiteral("Pick"));
    choose(m_prefix.host(QStringLiteral("C:\\Temp")));
    EXPECT_TRUE(m_dialog.Execute());
    EXPECT_EQ(m_dialog.DirPath(), QStringLiteral("C:\\Temp\\"));
    EXPECT_EQ(m_dialog.DirName(), QStringLiteral("Temp"));
    EXPECT_EQ(m_events, (QStringList{"show", "close"}));
    EXPECT_EQ(m_title, QStringLiteral("Pick"));
    // With no root set, the browser gets an empty root, and with no flags set it gets
    // F_NEWDIALOGSTYLE.
    EXPECT_EQ(m_root, QString());
    EXPECT_EQ(m_flags, F_NEWDIALOGSTYLE);
}

TEST_F(TkvDirDialogTest, ADriveRootIsNamedByItsVolumeLabel)
{
    choose(m_prefix.host(QStringLiteral("C:\\")));
    EXPECT_TRUE(m_dialog.Execute());
    EXPECT_EQ(m_dialog.DirPath(), QStringLiteral("C:\\"));
    EXPECT_EQ(m_dialog.DirName(), QString()); // no label

    // The label file's trailing newline does not become part of DirName.
    m_prefix.writeFile(QStringLiteral("C:\\.windows-label"), "System\n");
    EXPECT_TRUE(m_dialog.Execute());
    EXPECT_EQ(m_dialog.DirName(), QStringLiteral("System"));
}

TEST_F(TkvDirDialogTest, CancelAndNonFoldersLeaveTheResultsEmpty)
{
    m_prefix.makeFolder(QStringLiteral("C:\\Temp"));
    choose(m_prefix.host(QStringLiteral("C:\\Temp")));
    ASSERT_TRUE(m_dialog.Execute());
    choose(QString());
    // A cancel also clears the results left by the earlier successful Execute.
    EXPECT_FALSE(m_dialog.Execute());
    EXPECT_EQ(m_dialog.DirPath(), QString());
    EXPECT_EQ(m_dialog.DirName(), QString());
    EXPECT_EQ(m_events, (QStringList{"show", "close", "show", "close"}));

    choose(m_prefix.host(QStringLiteral("C:\\NotThere")));
    // A host path that is no existing folder still counts as confirmed, but DirPath stays empty.
    EXPECT_TRUE(m_dialog.Execute());
    EXPECT_EQ(m_dialog.DirPath(), QString());
}

TEST_F(TkvDirDialogTest, RootIsHandedToTheBrowserAsAHostFolder)
{
    m_prefix.makeFolder(QStringLiteral("D:\\Work\\Sub"));
    // The root is given in lower case and still resolves to the existing D:\Work folder on the
    // host.
    m_dialog.SetRoot(QStringLiteral("d:\\work"));
    m_dialog.SetUlFlags(F_BROWSEINCLUDEFILES);
    choose(m_prefix.host(QStringLiteral("D:\\Work\\Sub")));
    EXPECT_TRUE(m_dialog.Execute());
    EXPECT_EQ(m_root, m_prefix.host(QStringLiteral("D:\\Work")));
    EXPECT_EQ(m_flags, F_BROWSEINCLUDEFILES);
    EXPECT_EQ(m_dialog.DirPath(), QStringLiteral("D:\\Work\\Sub\\"));
    EXPECT_EQ(TkvDirDialog::FlagValue(F_BROWSEINCLUDEFILES), 0x4000u);
}

TEST_F(TkvDirDialogTest, ExtractDirNameTakesTheLastElement)
{
    EXPECT_EQ(m_dialog.ExtractDirName(QStringLiteral("D:\\Work\\Project\\")), QStringLiteral("Project"));
    EXPECT_EQ(m_dialog.ExtractDirName(QStringLiteral("D:\\Work\\Project")), QStringLiteral("Project"));
    EXPECT_EQ(m_dialog.ExtractDirName(QStringLiteral("Project")), QStringLiteral("Project"));
    // Q: is no drive in the prefix, so its root yields no name.
    EXPECT_EQ(m_dialog.ExtractDirName(QStringLiteral("Q:\\")), QString()); // no such drive
}

} // namespace
