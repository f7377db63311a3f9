/*
 * Runs builds, installs, build-and-run and cleanups through the main window's actions on the demo
 * prefix. It then checks the session's result, the boxes and sounds the test app records, the
 * log's text and colours, the problems list, and the files and registry entries left in the
 * prefix. SetUp zeroes the session's waits and installs a recording launcher, so started programs
 * can be read back through m_launcher. Most tests open a project, then call run() to trigger an
 * action and wait for the session to end. Boxes and sounds pile up within a test, so later steps
 * clear them first.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/BuildProblemsModel.h"
#include "app/core/BuildSession.h"
#include "app/core/CleanupCommand.h"
#include "app/core/LogColours.h"
#include "app/core/MainState.h"
#include "app/core/ReopenList.h"
#include "app/core/TemporaryFileCleaner.h"
#include "app/windows/AppWindows.h"
#include "app/windows/LogModel.h"
#include "app/windows/LogView.h"
#include "app/windows/ProblemsView.h"
#include "app/windows/TMainForm.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"
#include "toolchain/IkvRegistryKey.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// As in the other widget tests, this makes the application object exist before the fixture builds
// the windows.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

const QString kDemoApp = QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr");
const QString kDemoTools = QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk");
const QString kBrokenApp = QStringLiteral("C:\\Projects\\BrokenApp\\BrokenApp.dpr");

// The program on the demo prefix with its stand-in compilers, driven through
// the main window's commands; the fixed waits are cut to nothing and started
// programs are recorded.
class MainFormBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, and every other member depends on the
        // prefix.
        ASSERT_TRUE(m_prefix.ok());
        main()->FormShow();
        main()->FormActivate();
        // The notice of installed versions has played its sound; each test counts its own.
        m_app.sounds().clear();
        // All four waits are set to zero, so runs are not held up by the fixed pauses.
        session().SetWaits(BuildSession::Waits{0ms, 0ms, 0ms, 0ms});
        // The session takes ownership of the launcher; m_launcher is a non-owning pointer used to
        // read what was started.
        auto launcher = std::make_unique<RecordingLauncher>();
        m_launcher = launcher.get();
        session().SetLauncher(std::move(launcher));
    }

    TMainForm *main() { return m_windows.MainForm; }
    AppContext &ctx() { return m_app.ctx(); }
    BuildSession &session() { return ctx().Session(); }
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }
    const QList<quint8> &sounds() { return m_app.sounds().played(); }
    // The action is found by object name, so the name must match one of the main window's actions
    // exactly.
    void trigger(const char *command) { main()->findChild<QAction *>(QLatin1String(command))->trigger(); }
    void run(const char *command)
    {
        trigger(command);
        // A run that has not ended within 60 seconds fails the test here.
        ASSERT_TRUE(session().WaitForEnd(60s));
        // The log's last batch arrives with the end.
        QCoreApplication::processEvents();
    }
    void chooseVersion(int index)
    {
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
        // handling of a user's choice.
        main()->CB_DelphiVer->setCurrentIndex(index);
        emit main()->CB_DelphiVer->activated(index);
    }
    // An empty log gives a list holding one empty string.
    QStringList logLines() { return main()->DccOutput->toPlainText().split(QLatin1Char('\n')); }
    // The colour of the first log line that contains text.
    QColor colourOf(const QString &text)
    {
        const LogModel &log = main()->DccOutput->Model();
        for (int row = 0; row < log.rowCount(); ++row) {
            if (log.Text(row).contains(text))
                return log.index(row).data(Qt::ForegroundRole).value<QColor>();
        }
        // With no matching line the colour is invalid, and it then fails any comparison with a
        // real colour.
        return QColor();
    }
    static QColor colour(LogLineKind kind) { return QColor::fromRgb(LogColours().Rgb(kind)); }
    // Lists each registered package of the given version as file=description, read through a new
    // TkvDelphiTools on each call so that installs done since are seen.
    QStringList knownPackages(int version)
    {
        TkvDelphiTools tools(m_prefix.mapper());
        // The version index must exist among the prefix's tools.
        const TkvDelphiTool &tool = *tools.DelphiTools(version);
        QStringList packages;
        for (int i = 0; i < tool.PackagesCount(); ++i)
            packages << tool.Packages(i).Filename + QLatin1Char('=') + tool.Packages(i).Description;
        return packages;
    }
    void writeProject(const QString &path, const QByteArray &text)
    {
        // Maps the Windows path to its host file and creates the folder before writing.
        const QString host = m_prefix.host(path);
        QDir().mkpath(QFileInfo(host).absolutePath());
        TestPrefix::writeHostFile(host, text);
    }

    // Members are built in declaration order: the prefix before the app that takes its path, and
    // the app before the windows that take its context.
    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    AppWindows m_windows{m_app.ctx()};
    RecordingLauncher *m_launcher = nullptr;
};

TEST_F(MainFormBuildTest, ACleanBuildCompletesInColour)
{
    main()->OpenProject(kDemoApp, true);
    EXPECT_EQ(main()->ProjectFile->text(), kDemoApp);
    run("Btn_BuildAction");
    EXPECT_TRUE(session().ProjectComplete());
    // A complete build ends the sound list with 1; the fatal build in the next test ends it with
    // 2.
    EXPECT_EQ(sounds(), (QList<quint8>{0, 1}));
    EXPECT_TRUE(boxes().isEmpty());
    const QStringList lines = logLines();
    EXPECT_EQ(lines.first(), QStringLiteral("Borland Delphi Version 15.0"));
    // The last log line is the compiler's timing summary, coloured as a completed line.
    EXPECT_TRUE(lines.last().contains(QStringLiteral("seconds,")));
    EXPECT_EQ(colourOf(QStringLiteral("seconds,")), colour(LogLineKind::Complete));
    EXPECT_EQ(colourOf(QStringLiteral("Borland Delphi")), colour(LogLineKind::Default));
    EXPECT_TRUE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.exe")));
    EXPECT_EQ(main()->Problems->List->model()->rowCount(), 0);
}

TEST_F(MainFormBuildTest, AFatalErrorIsNotCompleteAndListedAsAProblem)
{
    main()->OpenProject(kBrokenApp, true);
    run("Buiil1");
    EXPECT_FALSE(session().ProjectComplete());
    EXPECT_EQ(sounds(), (QList<quint8>{0, 2}));
    EXPECT_TRUE(boxes().isEmpty());
    const BuildProblemsModel &problems = session().Problems();
    // The fatal error leaves exactly one problem, naming the project file without its folder.
    ASSERT_EQ(problems.rowCount(), 1);
    EXPECT_EQ(problems.Problem(0).ProblemKind, BuildProblem::Kind::Fatal);
    EXPECT_EQ(problems.Problem(0).File, QStringLiteral("BrokenApp.dpr"));
    EXPECT_EQ(colourOf(QStringLiteral("Fatal:")), colour(LogLineKind::Fatal));
    EXPECT_TRUE(main()->Problems->Header->text().contains(QStringLiteral(u"致命错误: 1")));

    // Double-clicking the row opens the project's file at the line, without a shell.
    ctx().Settings().SetEditorCommand(QStringLiteral("\"my editor\" -l{line} {file}"));
    main()->Problems->OpenProblem(0);
    ASSERT_EQ(m_launcher->started().size(), 1);
    EXPECT_EQ(m_launcher->started()[0].Argv,
              (QStringList{QStringLiteral("my editor"), QStringLiteral("-l%1").arg(problems.Problem(0).Line),
                           m_prefix.host(kBrokenApp)}));
}

TEST_F(MainFormBuildTest, InstallRegistersThePackageWithItsDescriptionAndSearchPath)
{
    ctx().Settings().SetFlag(AppSettings::AddSearchPathAll, false);
    // The search path at index 0 is the one the install must append to Delphi 7's library key,
    // checked below.
    ctx().Build().SetSearchPath(0, QStringLiteral("C:\\Projects\\DemoTools"));
    main()->OpenProject(kDemoTools, true);
    EXPECT_TRUE(ctx().Main().IsPackage());
    run("Btn_InstallAction");
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"安装组件包成功."), mtInformation)});
    // The successful install adds a third sound alongside its information box.
    EXPECT_EQ(sounds(), (QList<quint8>{0, 1, 1}));
    EXPECT_TRUE(knownPackages(0).contains(
        QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\DemoTools.bpl=Zemblar Demo Tools")));
    TkvDelphiTools tools(m_prefix.mapper());
    const QString searchPath = TkvRegistryRoot(tools.Host()->registry())
                                   .OpenKey(QStringLiteral("Software\\Borland\\Delphi\\7.0\\Library"))
                                   ->GetStrValue(QStringLiteral("Search Path"));
    // The folder is appended after a semicolon, so the existing entries stay in front.
    EXPECT_TRUE(searchPath.endsWith(QStringLiteral(";C:\\Projects\\DemoTools"))) << searchPath.toStdString();

    // Installing again replaces the registration instead of adding a second one.
    run("Install1");
    // Filtering by file name counts this package's registrations; one means the second install
    // replaced the first.
    EXPECT_EQ(knownPackages(0).filter(QStringLiteral("DemoTools.bpl")).size(), 1);
}

TEST_F(MainFormBuildTest, AWin64PackageIsBuiltButNotRegistered)
{
    // Version index 1 with platform index 1 builds for Win64.
    chooseVersion(1);
    main()->Cb_Platform->setCurrentIndex(1);
    emit main()->Cb_Platform->activated(1);
    main()->OpenProject(kDemoTools, true);
    const QStringList before = knownPackages(1);
    run("Install1");
    // The compile itself succeeds, so the session reports complete; only registration gives the
    // warning.
    EXPECT_TRUE(session().ProjectComplete());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, mtWarning);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral(u"安装组件包失败.\r\n")));
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("64-bit"))) << boxes()[0].text.toStdString();
    // The version's registered packages are left exactly as they were.
    EXPECT_EQ(knownPackages(1), before);
}

TEST_F(MainFormBuildTest, InstallOfAProgramRunsNothing)
{
    main()->OpenProject(kDemoApp, true);
    // A .dpr is not a package: install shows no box, runs no compiler and ends the sounds with 2.
    run("Install1");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(sounds(), (QList<quint8>{0, 2}));
    EXPECT_TRUE(main()->DccOutput->toPlainText().isEmpty());
}

TEST_F(MainFormBuildTest, BuildAndRunStartsAWindowsImageThroughWine)
{
    main()->OpenProject(kDemoApp, true);
    run("Btn_BuildRunAction");
    ASSERT_EQ(m_launcher->started().size(), 1);
    const ProgramLauncher::Command started = m_launcher->started()[0];
    const QString exe = m_prefix.host(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.exe"));
    // The image is started as wine plus its host path, and the launch carries the demo prefix as
    // its Wine prefix.
    EXPECT_EQ(started.Argv, (QStringList{QStringLiteral("wine"), exe}));
    EXPECT_EQ(started.WinePrefix, m_prefix.path());

    // A package has no program to start.
    main()->OpenProject(kDemoTools, true);
    run("BuildRun1");
    EXPECT_TRUE(session().ProjectComplete());
    // The count stays at 1 because the package build completed but started nothing.
    EXPECT_EQ(m_launcher->started().size(), 1);
}

TEST_F(MainFormBuildTest, MissingFoldersStopABuildBeforeTheCompiler)
{
    main()->OpenProject(kDemoApp, true);
    // Each case sets one field to a bad path and names the error box it must raise.
    struct Case
    {
        int field;
        const char *value;
        const char16_t *message;
    };
    // An IDE macro is no folder either.
    const Case cases[] = {{BuildOptions::Output, "C:\\Nowhere", u"输出路径错误."},
                          {BuildOptions::DCUOut, "C:\\Projects\\DemoApp\\Nowhere", u"输出路径错误."},
                          {BuildOptions::SearchPath32, "C:\\Projects;$(BDS)\\lib", u"搜索路径错误."}};
    for (const Case &c : cases) {
        // The field's text is saved and restored on each pass, so every case fails only on its own
        // field.
        const QString kept = ctx().Build().FieldText(c.field);
        ctx().Build().SetFieldText(c.field, QString::fromLatin1(c.value));
        // Transcript and sounds are cleared for each case, so each check sees only this run.
        m_app.prompter().clearTranscript();
        m_app.sounds().clear();
        run("Buiil1");
        EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QString::fromUtf16(c.message), mtError)}) << c.value;
        // A refused build plays 3 between the leading 0 and the closing 2, and the empty log shows
        // the compiler never started.
        EXPECT_EQ(sounds(), (QList<quint8>{0, 3, 2})) << c.value;
        EXPECT_TRUE(main()->DccOutput->toPlainText().isEmpty()) << c.value;
        ctx().Build().SetFieldText(c.field, kept);
    }
}

TEST_F(MainFormBuildTest, ASecondStartWhileOneRunsIsRefused)
{
    const QString slow = QStringLiteral("C:\\Projects\\Slow\\Slow.dpr");
    // The directive in the source keeps the compile running long enough for the triggers below to
    // find the session still executing.
    writeProject(slow, "program Slow;\n{zemblar:delay 1500}\nbegin\nend.\n");
    main()->OpenProject(slow, true);
    trigger("Buiil1");
    EXPECT_TRUE(session().Executing());
    // The build-and-run and Install actions arrive during the build and give two different
    // warnings, in trigger order.
    trigger("Btn_BuildRunAction");
    trigger("Install");
    EXPECT_EQ(boxes(), (QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"DCC正在执行中."), mtWarning),
                                            PromptRecord::message(QStringLiteral(u"无选中组项目."), mtWarning)}));
    ASSERT_TRUE(session().WaitForEnd(60s));
    EXPECT_TRUE(session().ProjectComplete());
    // The refused build-and-run never reached the launcher.
    EXPECT_TRUE(m_launcher->started().isEmpty());

    // Without a project nothing starts.
    main()->CloseProject1Click();
    m_app.prompter().clearTranscript();
    // With no project, building and installing give the same warning.
    trigger("Buiil1");
    trigger("Install1");
    EXPECT_EQ(boxes(), (QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无工程可编译."), mtWarning),
                                            PromptRecord::message(QStringLiteral(u"无工程可编译."), mtWarning)}));
}

TEST_F(MainFormBuildTest, CleanupListsTheFilesFirstThenReportsTheCount)
{
    const QString project = QStringLiteral("C:\\Projects\\Clean\\Clean.dpr");
    writeProject(project, "program Clean;\nbegin\nend.\n");
    // With d.pas kept, the count of 3 is both .dcu files, whatever the case of the extension or
    // the subfolder, plus the .bak.
    for (const char *file : {"a.dcu", "sub\\b.DCU", "c.bak", "d.pas"})
        writeProject(QStringLiteral("C:\\Projects\\Clean\\") + QLatin1String(file), "x");
    main()->OpenProject(project, true);
    // The first yes confirms the listed deletion, the second accepts the report question, and the
    // queued dialog answer names the file the list is written to.
    m_app.prompter().queueQuestion(true);
    m_app.prompter().queueQuestion(true);
    const QString list = m_app.programDir() + QStringLiteral("/cleaned.txt");
    m_app.dialogs().queueAnswer(list);
    trigger("DeleteDcu1");

    const QString folder = QStringLiteral("C:\\Projects\\Clean\\");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].caption, QStringLiteral(u"询问?"));
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("3 leftover file(s)"))) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("C:\\Projects\\Clean\\sub\\b.DCU")));
    EXPECT_EQ(boxes()[1], PromptRecord::question(QStringLiteral(u"询问?"), TemporaryFileCleaner::ReportQuestion(QString(), folder, 3)));
    // One beep marks the end of the cleanup.
    EXPECT_EQ(m_app.sounds().beeps(), 1);
    EXPECT_FALSE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\Clean\\sub\\b.DCU")));
    EXPECT_TRUE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\Clean\\d.pas")));
    QFile saved(list);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved list has one CRLF-ended line per deleted file.
    EXPECT_EQ(saved.readAll().count("\r\n"), 3);

    // Nothing left to delete: no question, the beep all the same.
    m_app.prompter().clearTranscript();
    trigger("DeleteDcu1");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(m_app.sounds().beeps(), 2);

    // Saying no to the list deletes nothing.
    writeProject(QStringLiteral("C:\\Projects\\Clean\\e.rsm"), "x");
    // One new leftover and a no to the listing: only that box appears and the file stays.
    m_app.prompter().queueQuestion(false);
    trigger("DeleteDcu1");
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\Clean\\e.rsm")));
}

TEST_F(MainFormBuildTest, ADriveRootIsNotCleaned)
{
    writeProject(QStringLiteral("C:\\Root.dpr"), "program Root;\nbegin\nend.\n");
    writeProject(QStringLiteral("C:\\Projects\\DemoApp\\Keep.dcu"), "x");
    // With the project's folder at C:\, the cleanup is refused with an error box, and a unit file
    // elsewhere on the drive is left in place.
    main()->OpenProject(QStringLiteral("C:\\Root.dpr"), true);
    trigger("DeleteDcu1");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, mtError);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("root of drive C:"))) << boxes()[0].text.toStdString();
    EXPECT_TRUE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\DemoApp\\Keep.dcu")));
}

TEST_F(MainFormBuildTest, AfterAnInstallTheCleanupReportCarriesTheResult)
{
    // With DeleteTemporaryFiles on, a successful install goes on into the cleanup.
    ctx().Settings().SetFlag(AppSettings::DeleteTemporaryFiles, true);
    main()->OpenProject(kDemoTools, true);
    // Yes confirms the listed deletion; no answers the report question.
    m_app.prompter().queueQuestion(true);
    m_app.prompter().queueQuestion(false);
    run("Install1");
    ASSERT_EQ(boxes().size(), 2);
    // The report question carries the install's success text and a blank line in front of the
    // count of 2 files.
    EXPECT_EQ(boxes()[1].text, TemporaryFileCleaner::ReportQuestion(QStringLiteral(u"安装组件包成功.\r\n\r\n"),
                                                                    QStringLiteral("C:\\Projects\\DemoTools\\"), 2));
    EXPECT_FALSE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\DemoTools\\DemoMath.dcu")));

    // Without a report (the units went elsewhere, nothing to delete) the result is shown on its own.
    writeProject(QStringLiteral("C:\\Projects\\Dcu\\Readme.txt"), "x");
    // Units now go to a folder holding no leftovers, so the cleanup asks nothing.
    ctx().Build().SetFieldText(BuildOptions::DCUOut, QStringLiteral("C:\\Projects\\Dcu"));
    m_app.prompter().clearTranscript();
    run("Install1");
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"安装组件包成功."), mtInformation)});
}

} // namespace
