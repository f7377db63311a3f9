/*
 * Drives the main window and the project-group window together through their actions and checks
 * the results. The tests cover the group window's shape, the dependency-order setting, group
 * builds run through the build session, docking, closing, the startup notice, help and the about
 * box. Each fixture test builds a demo prefix, a test app on that prefix and the app's windows,
 * applies the Carbon skin and zeroes the session's waits. start() then replays the main window's
 * first show and activation. Prompts, sounds and links are caught by the test app's recorders, so
 * tests compare transcripts instead of driving real dialogs. A separate parameterised suite checks
 * the installed-versions notice text on its own.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildSession.h"
#include "app/core/MainState.h"
#include "app/core/SoundPlayer.h"
#include "app/windows/AppWindows.h"
#include "app/windows/NbGroupTreeDelegate.h"
#include "app/windows/Skins.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TNbGroupForm.h"
#include "components/TkvAboutDialog.h"
#include "components/TkvRecDrag.h"
#include "components/TkvTipDialog.h"
#include "storage/TkvIniFile.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/core/NbGroupTestData.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Registering at namespace scope makes gtest set up the widget application before any test runs;
// the pointer is kept only so the call happens during static initialisation.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// Given to the session in SetUp, so a group run moves from member to member without pauses and
// WaitForEnd returns soon after the last build.
constexpr BuildSession::Waits kNoWaits{0ms, 0ms, 0ms, 0ms};

// Member files shared by the tests; BrokenApp is the member whose build is expected to fail in the
// run results below.
const QString kDemoApp = QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr");
const QString kBrokenApp = QStringLiteral("C:\\Projects\\BrokenApp\\BrokenApp.dpr");
const QString kDemoTools = QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk");

// The four windows on the demo prefix, after the first show and activation.
class NbGroupFormTest : public testing::Test
{
protected:
    using Id = NbGroupModel::NodeId;

    // An ASSERT failing here ends the test before any window is touched, so later failures are
    // never due to a missing prefix or skin.
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.ok());
        ASSERT_TRUE(ApplySkin(QStringLiteral("Carbon")));
        m_app.ctx().Session().SetWaits(kNoWaits);
    }
    // Show comes before activate, as at program start; the startup notice is expected to be open
    // only after this pair.
    void start()
    {
        main()->FormShow();
        main()->FormActivate();
    }

    TMainForm *main() { return m_windows.MainForm; }
    TNbGroupForm *form() { return m_windows.NbGroupForm; }
    NbGroupController &groups() { return form()->Controller(); }
    NbGroupModel &model() { return groups().Model(); }
    QAction *action(QObject *owner, const char *name) { return owner->findChild<QAction *>(QLatin1String(name)); }
    // Every prompt shown since the last clearTranscript, in order, with its text and type.
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }
    // Selects a node the way a click on the tree does.
    void select(Id node)
    {
        // ClearAndSelect with Rows replaces any earlier selection, so exactly one row is selected;
        // the form's path bar and the main window's project follow this selection.
        form()->GroupTree->selectionModel()->select(model().IndexOf(node),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Members initialise in declaration order: the prefix must exist before the app reads its
    // path, and the windows need the app's context.
    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    AppWindows m_windows{m_app.ctx()};
};

TEST_F(NbGroupFormTest, TheWindowsShape)
{
    start();
    main()->findChild<QAction *>(QStringLiteral("NbGroup1"))->trigger();
    ASSERT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->size(), QSize(258, 472));
    EXPECT_EQ(form()->windowTitle(), QStringLiteral(u"工程组"));

    QStringList buttons;
    // Separators are skipped, so the list holds one objectName=toolTip entry per toolbar button,
    // in toolbar order.
    for (QAction *item : form()->Toolbar->actions()) {
        if (!item->isSeparator())
            buttons << item->objectName() + QLatin1Char('=') + item->toolTip();
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral(u"Btn_OpenNbGroupAction=打开工程组保存文件."),
                                    QStringLiteral(u"Btn_SaveNbGroupAction=保存工程组文件."),
                                    QStringLiteral(u"Btn_NewNbGroupAction=新建工程组."),
                                    QStringLiteral(u"Btn_AddProjectAction=添加工程."),
                                    QStringLiteral(u"Btn_DeleteNbGroupAction=删除工程组."),
                                    QStringLiteral(u"Btn_ClearNbGroupAction=清空所有.")}));
    QStringList items;
    for (QAction *item : form()->PM_GroupTree->actions()) {
        if (!item->isSeparator())
            items << item->text();
    }
    // The expected popup-menu texts are written as one space-separated string and split into a
    // list in menu order.
    EXPECT_EQ(items, QStringLiteral(u"打开工程组 保存组项目 新建工程组 添加工程 删除工程 清空组内工程 删除工程组 清空所有 按依赖顺序")
                         .split(QLatin1Char(' ')));

    // The path bar names the selected group; selecting a member empties it.
    const Id g = model().AppendGroup(groupOf(QStringLiteral("Tools"), {kDemoTools}));
    select(g);
    EXPECT_EQ(form()->PathBarItem1->text(), QStringLiteral(u"项目"));
    EXPECT_EQ(form()->PathBarItem2->text(), QStringLiteral("Tools"));
    select(model().MemberIds(g).at(0));
    EXPECT_EQ(form()->PathBarItem2->text(), QString());
    // Selecting a member row also makes that member the main window's project file.
    EXPECT_EQ(m_app.ctx().Main().ProjectFile(), kDemoTools) << "the member opened in the main window";
}

TEST_F(NbGroupFormTest, DrawingPlacesTheIconAndTheTextAtTheirOffsets)
{
    // Worked example: for cell (10,40,200,18) the 16x16 icon sits 2 pixels in at (12,42), and the
    // text starts at x 10+16+4=30 and y 40+8-6=42.
    const QRect cell(10, 40, 200, 18);
    EXPECT_EQ(NbGroupTreeDelegate::IconRect(cell), QRect(12, 42, 16, 16));
    EXPECT_EQ(NbGroupTreeDelegate::TextTopLeft(cell), QPoint(10 + 16 + 4, 40 + 16 / 2 - 6));
}

TEST_F(NbGroupFormTest, TheDependencyOrderItemIsKeptInConfigIni)
{
    start();
    QAction *order = action(form()->PM_GroupTree, "DependencyOrder1");
    ASSERT_NE(order, nullptr);
    EXPECT_FALSE(m_app.ctx().Settings().GroupDependencyOrder()) << "off by default";
    // Emitting aboutToShow lets the menu sync its check mark from the settings before the test
    // reads it.
    emit form()->PM_GroupTree->aboutToShow();
    EXPECT_FALSE(order->isChecked());
    order->trigger();
    EXPECT_TRUE(m_app.ctx().Settings().GroupDependencyOrder());
    // After saving, the config file must hold the flag as GroupDependencyOrder=1.
    m_app.ctx().SaveSettings();
    QFile config(m_app.configFile());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("GroupDependencyOrder=1"));
}

// A group of two programs and a package, the second failing, built through
// the menu command with its progress in the status bar.
TEST_F(NbGroupFormTest, AGroupRunThroughTheWindowsGoesOnPastAFailedMember)
{
    start();
    // Another group before it: only the selected group's members are built.
    model().AppendGroup(groupOf(QStringLiteral("Other"), {kDemoTools}));
    const Id g = model().AppendGroup(groupOf(QStringLiteral("Demo"), {kDemoApp, kBrokenApp, kDemoTools}));
    select(g);
    QStringList status;
    // messageChanged also fires with an empty text when the bar is cleared; those are dropped so
    // only real messages are kept.
    QObject::connect(main()->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString &text) { if (!text.isEmpty()) status << text; });
    m_app.prompter().clearTranscript();

    main()->findChild<QAction *>(QStringLiteral("BuildAll1"))->trigger();
    ASSERT_TRUE(m_app.ctx().Session().Executing());
    // A second command while it runs is refused.
    main()->findChild<QAction *>(QStringLiteral("Install"))->trigger();
    ASSERT_TRUE(m_app.ctx().Session().WaitForEnd(60s));

    // The result lists the total count, then one line per member in member order, each ended by CR
    // LF; the failing member does not stop the later ones.
    const QString result = QStringLiteral(u"共编译: 3 个.\r\nDemoApp 工程编译成功.\r\nBrokenApp工程编译失败.\r\n"
                                          u"DemoTools 工程编译成功.\r\n");
    EXPECT_EQ(boxes(), (QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"DCC正在执行中."), mtWarning),
                                            PromptRecord::message(result, mtInformation)}));
    // Only messages starting with the progress word are kept, one per member as index/total and
    // name, e.g. 2/3 for BrokenApp.
    EXPECT_EQ(status.filter(QStringLiteral(u"编译 ")),
              QStringLiteral(u"编译 1/3: DemoApp|编译 2/3: BrokenApp|编译 3/3: DemoTools").split(QLatin1Char('|')));
    EXPECT_TRUE(main()->statusBar()->currentMessage().isEmpty()) << "the progress goes with the run";
}

TEST_F(NbGroupFormTest, GroupCommandsWithoutASelectedGroupAreRefused)
{
    start();
    model().AppendGroup(groupOf(QStringLiteral("Demo"), {kDemoApp}));
    m_app.prompter().clearTranscript();
    main()->findChild<QAction *>(QStringLiteral("Install"))->trigger();
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无选中组项目."), mtWarning)});
    EXPECT_FALSE(m_app.ctx().Session().Executing());
}

TEST_F(NbGroupFormTest, ChangingTheTreeWhileItsGroupRunsChangesNothingOfTheRun)
{
    // The run keeps the three members it started with: deleting a member, emptying the group and
    // clearing the tree during the run still give a result counting 3 with BrokenApp failing.
    start();
    const Id g = model().AppendGroup(groupOf(QStringLiteral("Demo"), {kDemoApp, kBrokenApp, kDemoTools}));
    select(g);
    m_app.prompter().clearTranscript();
    main()->findChild<QAction *>(QStringLiteral("BuildAll1"))->trigger();
    ASSERT_TRUE(m_app.ctx().Session().Executing());

    // While it runs: a member goes, the group is emptied, then everything is cleared.
    select(model().MemberIds(g).at(1));
    action(form()->PM_GroupTree, "DeleteProject1")->trigger();
    select(g);
    action(form()->PM_GroupTree, "ClearProject1")->trigger();
    action(form(), "Btn_ClearNbGroupAction")->trigger();
    EXPECT_EQ(model().GroupCount(), 0);
    ASSERT_TRUE(m_app.ctx().Session().WaitForEnd(60s));

    // The tree edits raise no prompts of their own; the single box is the run's result.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral(u"共编译: 3 个.\r\n"))) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral(u"BrokenApp工程编译失败.")));
}

TEST_F(NbGroupFormTest, AGroupFileFromTheCommandLineReachesTheTreesDropReceiver)
{
    start();
    const QString file = m_app.programDir() + QStringLiteral("/Cmd.nbgroup");
    // The file names the group Cmd and lists kDemoApp as its one file.
    TestPrefix::writeHostFile(file, "<|^|SNbGroupName^CmdS|\r\n|SFile0^" + kDemoApp.toLatin1() + "S||IFileCount^1I|>\r\n");
    // A file routed to the group window must show that window and load the group into the tree.
    m_windows.ReceiveFiles({CommandLineFiles::File{file, CommandLineFiles::GroupWindow}}, {});
    EXPECT_TRUE(form()->isVisible());
    ASSERT_EQ(model().GroupCount(), 1);
    EXPECT_EQ(model().Node(model().GroupIds().at(0))->NbName, QStringLiteral("Cmd"));
    // The drag receiver is bound to the tree, so dropped files land in the same path as
    // command-line group files.
    EXPECT_EQ(form()->kvRecDrag->Control(), form()->GroupTree);
}

TEST_F(NbGroupFormTest, TheGroupWindowStaysFivePixelsRightOfTheMainWindow)
{
    start();
    main()->show();
    main()->move(40, 30);
    main()->findChild<QAction *>(QStringLiteral("NbGroup1"))->trigger();
    QCoreApplication::processEvents();
    // The docked spot is the main window's frame right edge plus 5 pixels, at the frame's top;
    // e.g. a frame at x 40 and 300 wide gives x 345.
    const auto docked = [this] {
        const QRect frame = main()->frameGeometry();
        return QPoint(frame.x() + frame.width() + 5, frame.y());
    };
    EXPECT_EQ(form()->pos(), docked());

    main()->move(120, 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(form()->pos(), docked());

    // The user cannot move it away: it goes back.
    form()->move(0, 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(form()->pos(), docked());
    form()->hide();
    main()->hide();
}

TEST_F(NbGroupFormTest, ClosingWithAnUnsavedGroupAsksAndCancelKeepsTheProgramOpen)
{
    start();
    // The queued text answers the new-group name prompt, leaving an unsaved group that makes
    // closing ask.
    m_app.prompter().queueInput(QStringLiteral("New"));
    action(form(), "Btn_NewNbGroupAction")->trigger();
    main()->show();
    m_app.prompter().clearTranscript();
    // Cancel makes close() return false and keeps the main window shown; the later No lets the
    // close go ahead without saving.
    m_app.prompter().queueResult(mrCancel);
    EXPECT_FALSE(main()->close());
    EXPECT_TRUE(main()->isVisible());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, mtConfirmation);
    m_app.prompter().queueResult(mrNo);
    EXPECT_TRUE(main()->close());
}

// Holds one notice case: name labels the generated test, versions is the input and text is the
// expected notice as a UTF-16 literal.
struct NoticeCase
{
    const char *name;
    QStringList versions;
    const char16_t *text;
};

// Prints only the name, so gtest output shows the case label instead of the struct's raw bytes.
void PrintTo(const NoticeCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstalledVersionsNoticeTest : public testing::TestWithParam<NoticeCase>
{
};

TEST_P(InstalledVersionsNoticeTest, ListsEveryVersionAfterTheHeading)
{
    EXPECT_EQ(TMainForm::InstalledVersionsNotice(GetParam().versions), QString::fromUtf16(GetParam().text));
}

// The last argument names each generated test after its case, e.g.
// Notices/InstalledVersionsNoticeTest.ListsEveryVersionAfterTheHeading/Three; the notice is the
// heading line followed by each version, each ended by CR LF.
INSTANTIATE_TEST_SUITE_P(
    Notices, InstalledVersionsNoticeTest,
    testing::Values(NoticeCase{"One", {"Delphi 7"}, u"您已安装的Delphi 版本.\r\nDelphi 7\r\n"},
                    NoticeCase{"Three",
                               {"Delphi 7", "Delphi XE2", "Delphi XE5"},
                               u"您已安装的Delphi 版本.\r\nDelphi 7\r\nDelphi XE2\r\nDelphi XE5\r\n"}),
    [](const testing::TestParamInfo<NoticeCase> &info) { return info.param.name; });

TEST_F(NbGroupFormTest, TheNoticeShowsAtTheFirstActivationAndTheTimerClosesIt)
{
    // The timer is already running once the windows are built, before start().
    EXPECT_TRUE(main()->Timer->isActive());
    EXPECT_EQ(main()->Timer->interval(), 8000);
    start();
    TkvTipDialog *tip = main()->kvTipDialog;
    ASSERT_TRUE(tip->IsOpen());
    EXPECT_EQ(tip->Text(), QStringLiteral(u"您已安装的Delphi 版本.\r\nDelphi 7\r\nDelphi XE2\r\n"));
    // Opening the notice plays the tip sound exactly once.
    EXPECT_EQ(m_app.sounds().played().count(SoundPlayer::Tip), 1);

    // As the timer fires, without waiting its 8 seconds.
    ASSERT_TRUE(QMetaObject::invokeMethod(main()->Timer, "timeout", Qt::DirectConnection));
    EXPECT_FALSE(tip->IsOpen());
    EXPECT_FALSE(main()->Timer->isActive()) << "it fires once";
}

TEST_F(NbGroupFormTest, AStyleThatCannotBeAppliedShowsNoNotice)
{
    // Written before start so the first show reads the unknown skin name; with no skin applied,
    // neither the notice nor its sound appears.
    TestPrefix::writeHostFile(m_app.configFile(), "[Options]\r\nSkinName=No Such Style\r\n");
    start();
    EXPECT_FALSE(main()->kvTipDialog->IsOpen());
    EXPECT_EQ(m_app.sounds().played().count(SoundPlayer::Tip), 0);
}

TEST_F(NbGroupFormTest, HelpAndTheAboutBoxOpenTheHelpPageShippedWithTheProgram)
{
    start();
    // The recording opener stores each requested link instead of launching a browser.
    componenttest::RecordingLinkOpener opener;
    main()->SetLinkOpener(&opener);
    const QString page = m_app.ctx().Paths().helpPage();
    // The about box's web link is the same help page that the Help command opens.
    EXPECT_EQ(main()->kvAboutDialog->LinkWeb(), page);

    // Missing: the status bar says where it should be, nothing opens.
    main()->findChild<QAction *>(QStringLiteral("Help1"))->trigger();
    EXPECT_TRUE(opener.opened.empty());
    // While the page file is absent, Help opens nothing and puts a status message naming the
    // expected path.
    EXPECT_TRUE(main()->statusBar()->currentMessage().contains(page));

    TestPrefix::writeHostFile(page, "<html></html>");
    main()->findChild<QAction *>(QStringLiteral("Help1"))->trigger();
    ASSERT_EQ(opener.opened.size(), 1u);
    // Once the file exists, exactly one link is opened: the page's file URL.
    EXPECT_EQ(opener.opened[0].url, QUrl::fromLocalFile(page).toString());
}

TEST_F(NbGroupFormTest, ClosingTheAboutBoxWithoutSoundsLeavesTheSoundAlone)
{
    start();
    m_app.sounds().clear();
    // The about dialog runs modally, so the reject is queued to run inside its event loop; without
    // it, trigger would not return.
    QTimer::singleShot(0, main(), [this] { main()->kvAboutDialog->Form()->reject(); });
    main()->findChild<QAction *>(QStringLiteral("Btn_AboutAction"))->trigger();
    // Closing the box plays only the about sound and issues no stop.
    EXPECT_EQ(m_app.sounds().played(), QList<quint8>{SoundPlayer::About});
    EXPECT_EQ(m_app.sounds().stops(), 0);
}

} // namespace
