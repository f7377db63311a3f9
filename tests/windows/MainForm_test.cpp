/*
 * Drives the main window through its widgets and actions on a demo prefix, checking combo boxes,
 * menus, the saved config file, scripted message boxes, file dialogs and recorded sounds. Each
 * test builds a TestApp and AppWindows over the prefix, then calls FormShow followed by
 * FormActivate through start(). A config file must be written before start() so the first show
 * reads it. It is read back after close() to check what was saved. Tests that need the real paint
 * cycle call show() and pump the event loop instead, and a last test uses an empty prefix to
 * follow the path taken when no IDE is found.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/MainState.h"
#include "app/core/SoundPlayer.h"
#include "app/windows/AppWindows.h"
#include "app/windows/CodePane.h"
#include "app/windows/LogView.h"
#include "app/windows/SettingsPanel.h"
#include "app/windows/Skins.h"
#include "app/windows/TBuildOptionsForm.h"
#include "app/windows/TDialogForm.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TMenuController.h"
#include "app/windows/TNbGroupForm.h"
#include "components/TkvAboutDialog.h"
#include "components/TkvLabBtnEdit.h"
#include "storage/TkvIniFile.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Registering the environment during static initialisation makes GoogleTest set it up before any
// test runs, so every widget here has an application object; the returned pointer is not used
// again.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// Collects the item texts of a combo box in index order; an empty box gives an empty list.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Reads each action's data, not its text, so the lists compare against the value the menu stores
// per item; an action with no data contributes an empty string.
QStringList captionsOf(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *item : menu->actions())
        captions << item->data().toString();
    return captions;
}

// The program on the demo prefix, with its own program folder, scripted boxes
// and dialogs and recorded sounds. Start() runs the first show and activation.
class MainFormTest : public testing::Test
{
protected:
    // Runs before each test. A prefix that failed to build or a skin that will not apply stops the
    // test at once. Applying one known skin first gives every test the same starting style, which
    // the skin tests compare against.
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.ok());
        ASSERT_TRUE(ApplySkin(QStringLiteral("Carbon")));
    }

    // Writes straight to the host file system, so it has to run before start() for FormShow to
    // read the file.
    void writeConfig(const QByteArray &text) { TestPrefix::writeHostFile(m_app.configFile(), text); }
    // Returns an empty array when the file does not exist, which lets a test tell a file that was
    // never written from one with content.
    QByteArray readConfig()
    {
        QFile file(m_app.configFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Follows the order of a real first showing: show, then activation. Tag goes from 0 to 2
    // across these two calls, as the first test checks.
    void start()
    {
        main()->FormShow();
        main()->FormActivate();
    }
    // setCurrentIndex alone emits no activated signal, so the signal is emitted by hand to run the
    // form's handler for a user's choice.
    void chooseVersion(int index)
    {
        main()->CB_DelphiVer->setCurrentIndex(index);
        emit main()->CB_DelphiVer->activated(index);
    }
    TMainForm *main() { return m_windows.MainForm; }
    // Searches all children by object name and gives null when none matches; callers that trigger
    // the result directly rely on the action existing.
    QAction *action(const char *name) { return main()->findChild<QAction *>(QLatin1String(name)); }
    // Edits on the build options form are found by their BuildOptions tag.
    TkvLabBtnEdit *edit(int tag) { return m_windows.BuildOptionsForm->Edit(tag); }
    // The transcript holds every message box the scripted prompter answered, in order.
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }

    // Member order matters: the prefix is built first, the app is rooted at its path, and the
    // windows are made from the app's context; destruction runs in reverse.
    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    AppWindows m_windows{m_app.ctx()};
};

TEST_F(MainFormTest, StartListsTheVersionsAndEachVersionItsPlatforms)
{
    // Tag is 0 before the first show and 2 once start() has run; other tests use 2 as the sign
    // that start-up finished.
    EXPECT_EQ(main()->Tag(), 0);
    start();
    EXPECT_EQ(main()->Tag(), 2);
    EXPECT_EQ(itemsOf(main()->CB_DelphiVer), (QStringList{"Delphi 7", "Delphi XE2"}));
    EXPECT_EQ(main()->CB_DelphiVer->currentIndex(), 0);
    // The first version offers only a 32-bit platform, so the debug box and the 64-bit and OSX
    // search path edits are disabled.
    EXPECT_EQ(itemsOf(main()->Cb_Platform), QStringList{"Win32Bit"});
    EXPECT_FALSE(main()->CK_Debug->isEnabled());
    EXPECT_FALSE(main()->CK_Debug->isChecked());
    EXPECT_FALSE(edit(BuildOptions::SearchPath64)->isEnabled());
    EXPECT_FALSE(edit(BuildOptions::SearchPathOsx)->isEnabled());
    EXPECT_EQ(m_windows.BuildOptionsForm->windowTitle(), QStringLiteral("Delphi 7 的编译选项"));
    EXPECT_EQ(edit(BuildOptions::Bplout)->text(), QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl"));
    EXPECT_EQ(m_windows.BuildOptionsForm->DCCOptions()->toPlainText(), QStringLiteral("-I -M -Q"));

    // The second version lists three platforms with the first selected, which enables the debug
    // box and the 64-bit path edit.
    chooseVersion(1);
    EXPECT_EQ(itemsOf(main()->Cb_Platform), (QStringList{"Win32Bit", "Win64Bit", "OSX"}));
    EXPECT_EQ(main()->Cb_Platform->currentIndex(), 0);
    EXPECT_TRUE(main()->CK_Debug->isEnabled());
    EXPECT_TRUE(edit(BuildOptions::SearchPath64)->isEnabled());
    EXPECT_EQ(m_windows.BuildOptionsForm->windowTitle(), QStringLiteral("Delphi XE2 的编译选项"));

    main()->Cb_Platform->setCurrentIndex(2);
    emit main()->Cb_Platform->activated(2);
    main()->CK_Debug->click();
    // The platform and debug choices are kept in the shared MainState, not only in the widgets.
    EXPECT_EQ(m_app.ctx().Main().PlatformName(), QStringLiteral("OSX"));
    EXPECT_TRUE(m_app.ctx().Main().DebugChecked());
    // Going back to a version without the debug option clears the check as well as disabling the
    // box, and none of these switches shows a message box.
    chooseVersion(0);
    EXPECT_FALSE(main()->CK_Debug->isChecked());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainFormTest, TheFirstPaintReportsVersionsThatCouldNotBeRead)
{
    // A real show() instead of start(): the warning comes from the first paint, so events are
    // pumped in 50 ms slices until a box is recorded or ten seconds pass.
    main()->show();
    const QDeadlineTimer deadline(10000);
    while (boxes().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(main()->Tag(), 2);
    // The demo prefix holds a third version whose folder cannot be read; it is left out of the
    // combo box, as the first test shows, and reported once as a warning.
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(
                           QStringLiteral(u"Delphi 2009 该版本初始化失败.\r\n读取Bin文件夹路径失败."), mtWarning)});
    main()->hide();
}

TEST_F(MainFormTest, SavedOutputFolderFollowsItsBoxAtAVersionChange)
{
    // The output path is saved with its box set; the DCU path has its box cleared, so its stored
    // value is ignored at start.
    writeConfig("[Options]\r\nSaveOutputPath=1\r\nOutputPath=C:\\Projects\r\nSaveDCUPath=0\r\nDCUPath=C:\\Projects\r\n");
    start();
    EXPECT_EQ(edit(BuildOptions::Output)->text(), QStringLiteral("C:\\Projects"));
    // Empty because SaveDCUPath=0, even though DCUPath has a value.
    EXPECT_EQ(edit(BuildOptions::DCUOut)->text(), QString());

    QCheckBox *saveOutput = m_windows.DialogForm->Panel_Settings()->CheckBoxes[AppSettings::SaveOutputPath];
    EXPECT_TRUE(saveOutput->isChecked());
    // Clicking the settings box writes the new flag to the ini at once, before any close.
    saveOutput->click();
    TkvIniFile &ini = m_app.ctx().ConfigIni();
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("SaveOutputPath"), QString()), QStringLiteral("0"));
    // A saved output path is applied only while its box is set, so the next version change clears
    // the edit.
    chooseVersion(1);
    EXPECT_EQ(edit(BuildOptions::Output)->text(), QString());
}

TEST_F(MainFormTest, ConfigIniRoundTripThroughStartAndClose)
{
    // Only Kept.NBR gets a file on the host; Gone.NBR has none and is dropped from the reopen menu
    // at start.
    const QString kept = m_prefix.host(QStringLiteral("C:\\Projects\\Kept.NBR"));
    TestPrefix::writeHostFile(kept, QByteArray(1332, '\0'));
    writeConfig("[Options]\r\nSkinName=Light\r\n\r\n[Reopens]\r\nC:\\Projects\\Gone.NBR=.NBR\r\nC:\\Projects\\Kept.NBR=.NBR\r\n");
    start();
    EXPECT_EQ(Skins::Current(), QStringLiteral("Light"));
    // The file has no AddScopeNames key, yet the box is set, so that setting is on when the key is
    // missing.
    EXPECT_TRUE(m_windows.DialogForm->Panel_Settings()->CheckBoxes[AppSettings::AddScopeNames]->isChecked());
    EXPECT_EQ(captionsOf(main()->Reopen1), QStringList{QStringLiteral("C:\\Projects\\Kept.NBR")});
    chooseVersion(1);
    // With scope names on, the second version's compiler options carry the scope-names option
    // after the default one.
    EXPECT_EQ(m_app.ctx().Build().DccOptions(), (QStringList{MainState::DefaultDccOption, MainState::ScopeNamesOption}));

    // close() saves the config: the skin stays, empty default search path keys are added, and
    // Reopens is rewritten without the missing entry.
    main()->close();
    const QByteArray saved = readConfig();
    EXPECT_TRUE(saved.startsWith("[Options]\r\nSkinName=Light\r\nDefaultSearchPath32=\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("[Reopens]\r\nC:\\Projects\\Kept.NBR=.NBR\r\n\r\n"));
    EXPECT_FALSE(saved.contains("Gone"));
}

TEST_F(MainFormTest, FirstRunWithoutConfigIniWritesTheSectionsAtClose)
{
    start();
    // With no config file, each settings box starts cleared.
    for (QCheckBox *box : m_windows.DialogForm->Panel_Settings()->CheckBoxes)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    main()->close();
    // Only the three search path keys are written in Options; the trailing empty lines come from
    // the other sections written with no content, and their exact count is pinned here.
    EXPECT_EQ(readConfig(), QByteArray("[Options]\r\nDefaultSearchPath32=\r\nDefaultSearchPath64=\r\n"
                                       "DefaultSearchPathOsx=\r\n\r\n\r\n\r\n\r\n\r\n"));
}

TEST_F(MainFormTest, TheEleventhReopenEntryPushesTheOldestOffTheMenu)
{
    QByteArray config = "[Reopens]\r\n";
    QStringList paths;
    // Eleven existing files, P1 to P11, in config order; the menu keeps ten, newest first.
    for (int n = 1; n <= 11; ++n) {
        paths << QStringLiteral("C:\\Projects\\P%1.NBR").arg(n);
        TestPrefix::writeHostFile(m_prefix.host(paths.last()), QByteArray(1332, '\0'));
        config += paths.last().toUtf8() + "=.NBR\r\n";
    }
    writeConfig(config);
    start();
    const QStringList shown = captionsOf(main()->Reopen1);
    ASSERT_EQ(shown.size(), 10);
    // paths[10] is P11, the last line in the file, and paths[1] is P2, so P1, the oldest, is the
    // one pushed off.
    EXPECT_EQ(shown.first(), paths[10]);
    EXPECT_EQ(shown.last(), paths[1]);
    // The items are the controller's to draw.
    EXPECT_TRUE(main()->MenuController().Items().contains(main()->Reopen1->actions().first()));
}

TEST_F(MainFormTest, AnUnknownSavedStyleIsReportedAndTheStyleStays)
{
    // A skin name the program does not know.
    writeConfig("[Options]\r\nSkinName=No Such Style\r\n");
    start();
    // The style applied in SetUp stays, and exactly one error box names the unknown style.
    EXPECT_EQ(Skins::Current(), QStringLiteral("Carbon"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, mtError);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("No Such Style")));

    // The skins menu: the system style first, then the twelve; choosing one stores it.
    const QStringList skins = captionsOf(main()->SkinSetting1);
    ASSERT_EQ(skins.size(), 13);
    EXPECT_EQ(skins.first(), Skins::SystemSkin);
    // The action is picked by the position of its caption, so the check holds whatever order the
    // skins after the first come in.
    main()->SkinSetting1->actions().at(skins.indexOf(QStringLiteral("Obsidian")))->trigger();
    EXPECT_EQ(Skins::Current(), QStringLiteral("Obsidian"));
    // Choosing a skin both applies it and stores its name in the settings.
    EXPECT_EQ(m_app.ctx().Settings().SkinName(), QStringLiteral("Obsidian"));
}

TEST_F(MainFormTest, SavingTheLog)
{
    start();
    // Start-up sounds are cleared so only this command's sounds are compared.
    m_app.sounds().clear();
    // Menu command 9 saves the log; with an empty log it shows an error, plays sound 3 and asks
    // for no file.
    main()->PopMenuEvent(9);
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无可保存内容."), mtError)});
    EXPECT_EQ(m_app.sounds().played(), QList<quint8>{3});
    EXPECT_TRUE(m_app.dialogs().asked().isEmpty());

    main()->AppendLogLine(QStringLiteral("Unit1.pas(25) Warning: W1036"));
    main()->AppendLogLine(QStringLiteral(u"编译完成"));
    const QString file = m_app.programDir() + QStringLiteral("/log.txt");
    // The queued path is what the scripted save dialog returns next.
    m_app.dialogs().queueAnswer(file);
    main()->PopMenuEvent(9);
    ASSERT_EQ(m_app.dialogs().asked().size(), 1);
    const FileDialogRequest &request = m_app.dialogs().asked()[0].request;
    EXPECT_EQ(request.Filter, QStringLiteral("{ TEXT FILE }|*.txt"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral("*.txt"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each log line is written followed by CRLF, and the file is UTF-8.
    EXPECT_EQ(saved.readAll(), QStringLiteral(u"Unit1.pas(25) Warning: W1036\r\n编译完成\r\n").toUtf8());

    // Command 8 selects every log row; two lines were appended, so two rows are selected.
    main()->PopMenuEvent(8);
    EXPECT_EQ(main()->DccOutput->selectionModel()->selectedRows().size(), 2);
}

TEST_F(MainFormTest, EveryCommandIsWired)
{
    start();
    struct Case
    {
        const char *command;
        const char *caption; // of the dialog panel shown; empty: none
    };
    // Each command that opens a panel of the dialog form, with the title the form carries while
    // that panel is shown.
    const Case panels[] = {{"Packages1", "Delphi 7 已安装的包."},
                           {"Experts1", "IDE扩展"},
                           {"DelphiReOpen1", "Delphi 7 的重开项目"},
                           {"SeftSettings1", "软件设置"},
                           {"Btn_SettingsAction", "软件设置"}};
    QString shownCaption;
    // Replaces the modal run with a hook that records the title and checks that the form is sized
    // to its visible panel, then returns 0 at once so trigger() does not block.
    m_windows.DialogForm->SetRunModal([&](TDialogForm &form) {
        shownCaption = form.windowTitle();
        EXPECT_EQ(form.size(), form.VisiblePanel()->size());
        return 0;
    });
    for (const Case &c : panels) {
        m_app.sounds().clear();
        action(c.command)->trigger();
        EXPECT_EQ(shownCaption, QString::fromUtf8(c.caption)) << c.command;
        // Each of these commands plays sound 0 once.
        EXPECT_EQ(m_app.sounds().played(), QList<quint8>{0}) << c.command;
    }

    // These two open modeless windows, so they are checked for visibility and hidden again.
    action("NbGroup1")->trigger();
    EXPECT_TRUE(m_windows.NbGroupForm->isVisible());
    EXPECT_EQ(m_windows.NbGroupForm->windowTitle(), QStringLiteral(u"工程组"));
    action("Btn_BuildOptionsAction")->trigger();
    EXPECT_TRUE(m_windows.BuildOptionsForm->isVisible());
    // Its controls, made on this first showing, show with it.
    EXPECT_TRUE(m_windows.BuildOptionsForm->DCCOptions()->isVisible());
    EXPECT_TRUE(m_windows.BuildOptionsForm->Edit(BuildOptions::SearchPathOsx)->isVisible());
    m_windows.NbGroupForm->hide();
    m_windows.BuildOptionsForm->hide();

    // The about box is modal; it plays its sound as it opens.
    m_app.sounds().clear();
    // The about box runs its own modal loop; queued with zero delay, the reject fires inside that
    // loop and lets trigger() return.
    QTimer::singleShot(0, main(), [this] { main()->kvAboutDialog->Form()->reject(); });
    action("Btn_AboutAction")->trigger();
    EXPECT_EQ(m_app.sounds().played(), QList<quint8>{SoundPlayer::About});
    EXPECT_TRUE(boxes().isEmpty());
    // Help1 is only checked to exist.
    ASSERT_NE(action("Help1"), nullptr);
}

TEST_F(MainFormTest, WindowGeometry)
{
    main()->show();
    // The client area is fixed at 508 by 563, and the window adds the menu bar and status bar
    // heights to it.
    EXPECT_EQ(main()->centralWidget()->size(), QSize(508, 563));
    EXPECT_EQ(main()->size(), QSize(508, 563 + main()->menuBar()->height() + main()->statusBar()->height()));
    // A style with other bar heights keeps the client area.
    ASSERT_TRUE(ApplySkin(QStringLiteral("System")));
    // Lets the style change take effect before the sizes are read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(main()->centralWidget()->size(), QSize(508, 563));
    EXPECT_EQ(main()->size(), QSize(508, 563 + main()->menuBar()->height() + main()->statusBar()->height()));
    main()->hide();
    // These sizes are read with the window hidden; the build options and group forms keep fixed
    // sizes of their own.
    EXPECT_EQ(main()->findChild<QToolButton *>(QStringLiteral("Btn_Build"))->size(), QSize(38, 38));
    EXPECT_EQ(main()->Panel_ProjectFile->height(), 42);
    EXPECT_EQ(m_windows.BuildOptionsForm->size(), QSize(449, 252));
    EXPECT_EQ(edit(BuildOptions::Output)->geometry(), QRect(85, 82, 356, 19));
    EXPECT_EQ(m_windows.BuildOptionsForm->DCCOptions()->geometry(), QRect(0, 202, 449, 50));
    EXPECT_EQ(m_windows.NbGroupForm->size(), QSize(258, 472));
}

// No IDE at all: the warning, a request to end, and the rest of the start still runs.
TEST(MainFormWithoutIde, WarnsAndAsksToQuit)
{
    // An empty test prefix, unlike the demo prefix, has no IDE installed.
    TestPrefix prefix;
    TestApp app(prefix.path());
    AppWindows windows(app.ctx());
    int quits = 0;
    // Counts requests to end instead of quitting, so the test keeps running after the warning.
    QObject::connect(windows.MainForm, &TMainForm::quitRequested, [&] { ++quits; });
    windows.MainForm->FormShow();
    EXPECT_EQ(app.prompter().transcript(),
              QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无 Delphi IDE 无法使用该软件."), mtWarning)});
    EXPECT_EQ(app.sounds().played(), QList<quint8>{2});
    // Exactly one quit request, and the start still goes on: the skins menu is filled and the
    // Options section exists.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(windows.MainForm->CB_DelphiVer->count(), 0);
    EXPECT_EQ(windows.MainForm->SkinSetting1->actions().size(), 13);
    EXPECT_GE(app.ctx().ConfigIni().GetSectionIndex(QStringLiteral("Options")), 0);
}

} // namespace
