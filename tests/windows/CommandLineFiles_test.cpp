/*
 * Tests how command-line names become files for the windows. CommandLineFiles::FromArguments
 * resolves each argument against a base folder and picks the main or the group window for it,
 * collecting names it cannot use. AppWindows::ReceiveFiles then hands each file to that window's
 * drop receiver and warns about each missing name. The base fixture creates real files in a
 * temporary folder, and the derived fixture adds a test prefix, an app and its windows.
 */
#include "app/core/CommandLineFiles.h"
#include "app/windows/AppWindows.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TNbGroupForm.h"
#include "components/TkvRecDrag.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

class CommandLineFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every later path depends on the temporary folder having been created.
        ASSERT_TRUE(m_files.isValid());
        for (const char *name : {"App.dpr", "Tools.dpk", "App.NBR", "All.nbgroup", "More.NbGroup", "notes.txt"})
            TestPrefix::writeHostFile(file(QLatin1String(name)), "x");
        QDir(folder()).mkdir(QStringLiteral("Sub"));
    }
    // Canonical, so that expected paths compare equal to the resolved paths FromArguments returns.
    QString folder() const { return QFileInfo(m_files.path()).canonicalFilePath(); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }

    QTemporaryDir m_files;
};

TEST_F(CommandLineFilesTest, ResolvesEachNameAndSendsGroupFilesToTheGroupWindow)
{
    QStringList missing;
    // Relative names resolve against folder(), "./Sub/../" is normalised away, and the group
    // extension matches in any case.
    const QList<CommandLineFiles::File> files = CommandLineFiles::FromArguments(
        {QStringLiteral("App.dpr"), file(QStringLiteral("All.nbgroup")), QStringLiteral("./Sub/../More.NbGroup"),
         QStringLiteral("App.NBR"), QStringLiteral("Gone.dpr"), QStringLiteral("Sub"), QString(),
         QStringLiteral("notes.txt"), QStringLiteral("Tools.dpk")},
        folder(), &missing);
    const std::vector<std::pair<QString, CommandLineFiles::Target>> expected{
        {file(QStringLiteral("App.dpr")), CommandLineFiles::MainWindow},
        {file(QStringLiteral("All.nbgroup")), CommandLineFiles::GroupWindow},
        {file(QStringLiteral("More.NbGroup")), CommandLineFiles::GroupWindow},
        {file(QStringLiteral("App.NBR")), CommandLineFiles::MainWindow},
        // Whatever else is a file goes where a drop of it would go.
        {file(QStringLiteral("notes.txt")), CommandLineFiles::MainWindow},
        {file(QStringLiteral("Tools.dpk")), CommandLineFiles::MainWindow},
    };
    ASSERT_EQ(files.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(files[i].Path, expected[i].first) << i;
        EXPECT_EQ(files[i].Window, expected[i].second) << i;
    }
    // Missing names keep their original text and order. A folder or an empty argument counts as
    // missing.
    EXPECT_EQ(missing, (QStringList{"Gone.dpr", "Sub", ""}));
}

// The windows on a prefix without versions; each window's drop receiver
// records what it is handed (the receiver the window has, or one the test
// puts on it).
class CommandLineWindowsTest : public CommandLineFilesTest
{
protected:
    // Hooks the window's own drop receiver, meaning one whose control lies in that window, or
    // creates one when none exists. The main form's receiver is attached to its project-file
    // panel.
    void record(QWidget *window, QStringList *received)
    {
        TkvRecDrag *receiver = nullptr;
        for (TkvRecDrag *candidate : window->findChildren<TkvRecDrag *>()) {
            if (candidate->Control() && candidate->Control()->window() == window) {
                receiver = candidate;
                break;
            }
        }
        if (!receiver) {
            receiver = new TkvRecDrag(window);
            receiver->SetControl(window == m_windows.MainForm ? m_windows.MainForm->Panel_ProjectFile : window);
        }
        // The callback replaces whatever the receiver did on a drop, so files are only recorded.
        receiver->SetOnReceiveFile([received](const QString &name) { received->append(name); });
    }

    TestPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    AppWindows m_windows{m_app.ctx()};
};

TEST_F(CommandLineWindowsTest, FilesReachTheDropReceiversAsDropsWould)
{
    QStringList toMain;
    QStringList toGroup;
    record(m_windows.MainForm, &toMain);
    record(m_windows.NbGroupForm, &toGroup);
    QStringList missing;
    const auto files = CommandLineFiles::FromArguments(
        {QStringLiteral("App.dpr"), QStringLiteral("All.nbgroup"), QStringLiteral("Gone.dpr"), QStringLiteral("Tools.dpk")},
        folder(), &missing);
    ASSERT_FALSE(m_windows.NbGroupForm->isVisible());
    // Files are delivered in argument order to the receiver of their target window.
    m_windows.ReceiveFiles(files, missing);

    EXPECT_EQ(toMain, (QStringList{file(QStringLiteral("App.dpr")), file(QStringLiteral("Tools.dpk"))}));
    EXPECT_EQ(toGroup, QStringList{file(QStringLiteral("All.nbgroup"))});
    // Receiving a group file shows the group window, which was hidden before.
    EXPECT_TRUE(m_windows.NbGroupForm->isVisible());
    ASSERT_EQ(m_app.prompter().transcript().size(), 1);
    EXPECT_EQ(m_app.prompter().transcript()[0].text, QStringLiteral("Cannot open Gone.dpr: there is no such file."));
    EXPECT_EQ(m_app.prompter().transcript()[0].type, mtWarning);
    // One warning for the one missing name, together with sound 2.
    EXPECT_EQ(m_app.sounds().played(), QList<quint8>{2});
}

} // namespace
