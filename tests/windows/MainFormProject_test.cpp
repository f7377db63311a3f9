/*
 * Opens, saves, reopens and closes projects through the main window on the demo prefix. It checks
 * the project label, log, version and platform boxes, build fields and reopen list, and the exact
 * bytes of saved project-info files. Saves go through a scripted file dialog whose queued answer
 * is a host path inside the prefix, and readHost reads the written bytes back. The record layout
 * checked in the first test is what the later tests rely on or edit: the version byte at 1330 and
 * a project field of 60 characters.
 */
#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "app/core/MainState.h"
#include "app/core/ReopenList.h"
#include "app/core/TNbrProjectInfo.h"
#include "toolchain/DelphiVersionTable.h"
#include "app/windows/AppWindows.h"
#include "app/windows/LogView.h"
#include "app/windows/TMainForm.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

const QString kDemoApp = QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr");
const QString kDemoTools = QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk");

// A file that cannot be read gives an empty array, so size checks fail rather than stopping the
// test.
QByteArray readHost(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening, saving and closing projects through the main window on the demo prefix.
class MainFormProjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.ok());
        main()->FormShow();
        main()->FormActivate();
        // The notice of installed versions has played its sound; each test counts its own.
        m_app.sounds().clear();
    }

    TMainForm *main() { return m_windows.MainForm; }
    AppContext &ctx() { return m_app.ctx(); }
    MainState &state() { return ctx().Main(); }
    BuildOptions &build() { return ctx().Build(); }
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }
    void trigger(const char *command) { main()->findChild<QAction *>(QLatin1String(command))->trigger(); }
    void chooseVersion(int index)
    {
        main()->CB_DelphiVer->setCurrentIndex(index);
        emit main()->CB_DelphiVer->activated(index);
    }
    // Saves through the save dialog into a host file of the prefix.
    void saveAs(const QString &windowsPath)
    {
        // The answer must be queued before the save fires, because the dialog takes the next
        // queued answer.
        m_app.dialogs().queueAnswer(m_prefix.host(windowsPath));
        trigger("Btn_SaveAction");
    }

    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    AppWindows m_windows{m_app.ctx()};
};

TEST_F(MainFormProjectTest, AProjectInfoFileHoldsTheRecordByteForByte)
{
    main()->AppendLogLine(QStringLiteral("old log"));
    main()->OpenProject(m_prefix.host(kDemoTools), true); // as a drop gives it: a host path
    EXPECT_EQ(main()->ProjectFile->text(), kDemoTools);
    EXPECT_FALSE(main()->FileIcon->pixmap().isNull());
    // Opening a project empties the log written before it.
    EXPECT_TRUE(main()->DccOutput->toPlainText().isEmpty());
    build().SetFieldText(BuildOptions::Output, QStringLiteral("C:\\Out"));
    build().SetDccOptions({QStringLiteral("-I -M -Q"), QStringLiteral("-DDEMO")});

    saveAs(QStringLiteral("C:\\Projects\\Tools.NBR"));
    ASSERT_EQ(m_app.dialogs().asked().size(), 1);
    const FileDialogRequest &request = m_app.dialogs().asked()[0].request;
    // The save dialog is asked once, with the NBR filter, extension and starting folder.
    EXPECT_EQ(request.Filter, QStringLiteral("( NBR FILE )|*.nbr"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral(".NBR"));
    EXPECT_EQ(request.InitialDir, ctx().Paths().nbrDir());
    EXPECT_TRUE(boxes().isEmpty());

    const QByteArray bytes = readHost(m_prefix.host(QStringLiteral("C:\\Projects\\Tools.NBR")));
    ASSERT_EQ(bytes.size(), TNbrProjectInfo::Size);
    const QByteArray project = kDemoTools.toLatin1();
    // Byte 0 holds the project path's length and bytes 1 to 60 its Latin-1 text, zero-padded to
    // the field's 60 characters.
    EXPECT_EQ(quint8(bytes[0]), project.size());
    EXPECT_EQ(bytes.mid(1, project.size()), project);
    EXPECT_EQ(bytes.mid(1 + project.size(), 60 - project.size()), QByteArray(60 - project.size(), '\0'));
    // The output folder follows at 61 in the same form: length 6, C:\Out, then 54 zeros, filling
    // 61 bytes.
    EXPECT_EQ(bytes.mid(61, 7), QByteArray("\x06" "C:\\Out"));
    EXPECT_EQ(bytes.mid(68, 54), QByteArray(54, '\0'));
    // The compiler options are stored as CRLF-ended lines after a length byte: 8 + 2 + 6 + 2 = 18,
    // which is 0x12.
    EXPECT_EQ(bytes.mid(1073, 20), QByteArray("\x12" "-I -M -Q\r\n-DDEMO\r\n", 20));
    EXPECT_EQ(quint8(bytes[1329]), 1); // a package
    EXPECT_EQ(quint8(bytes[1330]), 1); // Delphi 7
    EXPECT_EQ(quint8(bytes[1331]), 0); // Win32Bit
    EXPECT_EQ(ctx().Reopens().Items().first(), QStringLiteral("C:\\Projects\\Tools.NBR"));

    // The file chosen in the dialog does not become the open one: the next save asks again.
    saveAs(QStringLiteral("C:\\Projects\\Tools2.NBR"));
    EXPECT_EQ(m_app.dialogs().asked().size(), 2);
}

TEST_F(MainFormProjectTest, OpeningAProjectInfoFileRestoresItsVersionPlatformAndFolders)
{
    // Version index 1 on platform index 1 makes the saved record a Win64 one.
    chooseVersion(1);
    main()->Cb_Platform->setCurrentIndex(1);
    emit main()->Cb_Platform->activated(1);
    main()->OpenProject(kDemoTools, true);
    build().SetSearchPath(1, QStringLiteral("C:\\Projects\\DemoTools"));
    build().SetFieldText(BuildOptions::DCUOut, QStringLiteral("C:\\Projects"));
    saveAs(QStringLiteral("C:\\Projects\\Win64.NBR"));

    // Another project on Delphi 7 with the version's own folders.
    main()->CloseProject1Click();
    chooseVersion(0);
    main()->OpenProject(kDemoApp, true);
    EXPECT_FALSE(state().IsPackage());
    // Opening another project on version 0 starts from that version's own empty unit folder.
    EXPECT_EQ(build().FieldText(BuildOptions::DCUOut), QString());

    m_app.sounds().clear();
    // The first reopen entry is the file saved above.
    main()->Reopen1->actions().first()->trigger();
    EXPECT_EQ(main()->ProjectFile->text(), kDemoTools);
    EXPECT_TRUE(state().IsNbr());
    EXPECT_TRUE(state().IsPackage());
    EXPECT_EQ(state().NbrFile(), QStringLiteral("C:\\Projects\\Win64.NBR"));
    EXPECT_EQ(main()->CB_DelphiVer->currentText(), QStringLiteral("Delphi XE2"));
    // The file's platform is the one built, whatever the version shown before.
    EXPECT_EQ(main()->Cb_Platform->count(), 3);
    EXPECT_EQ(main()->Cb_Platform->currentText(), QStringLiteral("Win64Bit"));
    EXPECT_TRUE(main()->CK_Debug->isEnabled());
    EXPECT_EQ(build().SearchPath(1), QStringLiteral("C:\\Projects\\DemoTools"));
    EXPECT_EQ(build().FieldText(BuildOptions::DCUOut), QStringLiteral("C:\\Projects"));

    // While it is open a version change keeps its folders; the save writes into it.
    chooseVersion(0);
    EXPECT_EQ(build().FieldText(BuildOptions::DCUOut), QStringLiteral("C:\\Projects"));
    // Save1 writes into the open record without a dialog, so the ask count stays at 1, and the
    // version byte now holds Delphi 7, the version just chosen.
    trigger("Save1");
    EXPECT_EQ(m_app.dialogs().asked().size(), 1);
    EXPECT_EQ(quint8(readHost(m_prefix.host(QStringLiteral("C:\\Projects\\Win64.NBR")))[1330]), 1);

    // Closing empties the project and puts the version's folders back.
    main()->CloseProject1Click();
    EXPECT_TRUE(main()->ProjectFile->text().isEmpty());
    EXPECT_TRUE(state().NbrFile().isEmpty());
    EXPECT_FALSE(state().IsNbr());
    EXPECT_EQ(build().FieldText(BuildOptions::DCUOut), QString());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainFormProjectTest, FilesThatCannotBeOpenedOrSaved)
{
    // A project-info file whose project is gone keeps the label, clears the
    // log and becomes the file the next save writes.
    main()->OpenProject(kDemoApp, true);
    main()->AppendLogLine(QStringLiteral("old log"));
    const QString broken = QStringLiteral("C:\\Projects\\Broken.NBR");
    // 100 bytes of x are neither the record's size nor a project that exists.
    TestPrefix::writeHostFile(m_prefix.host(broken), QByteArray(100, 'x'));
    main()->OpenProject(broken, true);
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(
                           QStringLiteral(u"读取NBR文件失败,或者 Delphi 工程文件不存在."), mtError)});
    EXPECT_EQ(main()->ProjectFile->text(), kDemoApp);
    EXPECT_TRUE(main()->DccOutput->toPlainText().isEmpty());
    // The failed file still becomes the save target, but it is not added to the reopen list.
    EXPECT_EQ(state().NbrFile(), broken);
    EXPECT_TRUE(ctx().Reopens().Items().isEmpty());
    trigger("Save1");
    // Saving rewrites it as a full record.
    EXPECT_EQ(readHost(m_prefix.host(broken)).size(), TNbrProjectInfo::Size);

    // A path longer than its field is refused, and nothing is written.
    m_app.prompter().clearTranscript();
    // This path is 66 characters long, more than the 60 the project field holds.
    const QString deep = QStringLiteral("C:\\Projects\\A Folder With A Rather Long Name\\Deeper Still\\Long.dpr");
    QDir().mkpath(QFileInfo(m_prefix.host(deep)).absolutePath());
    TestPrefix::writeHostFile(m_prefix.host(deep), "program Long;\nbegin\nend.\n");
    main()->OpenProject(deep, true);
    saveAs(QStringLiteral("C:\\Projects\\Long.NBR"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].type, mtError);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Nothing was saved"))) << boxes()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_prefix.host(QStringLiteral("C:\\Projects\\Long.NBR"))));

    // A folder that does not exist is said so, and the path is not listed.
    m_app.prompter().clearTranscript();
    main()->OpenProject(kDemoApp, true);
    // C:\Nowhere is not a folder of the prefix, so the save fails before writing.
    saveAs(QStringLiteral("C:\\Nowhere\\App.NBR"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("does not exist")));
    EXPECT_FALSE(ctx().Reopens().Items().contains(QStringLiteral("C:\\Nowhere\\App.NBR")));

    // Any other file empties the label and the log; a missing one changes nothing.
    main()->OpenProject(QStringLiteral("C:\\Projects\\DemoApp\\Greeting.pas"), true);
    EXPECT_TRUE(main()->ProjectFile->text().isEmpty());
    EXPECT_TRUE(main()->FileIcon->pixmap().isNull());
    main()->OpenProject(kDemoApp, true);
    // A project file that does not exist leaves the open one in place.
    main()->OpenProject(QStringLiteral("C:\\Projects\\Gone.dpr"), true);
    EXPECT_EQ(main()->ProjectFile->text(), kDemoApp);

    // Nothing open: nothing to save.
    main()->CloseProject1Click();
    m_app.prompter().clearTranscript();
    trigger("Save1");
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无打开工程文件."), mtError)});
}

TEST_F(MainFormProjectTest, AProjectInfoFileOfAVersionNotInstalledStillLoadsItsFields)
{
    main()->OpenProject(kDemoApp, true);
    build().SetFieldText(BuildOptions::DCUOut, QStringLiteral("C:\\Projects"));
    saveAs(QStringLiteral("C:\\Projects\\D2010.NBR"));
    QByteArray record = readHost(m_prefix.host(QStringLiteral("C:\\Projects\\D2010.NBR")));
    // Rewriting only the version byte turns the record into one for a version the prefix lacks.
    record[1330] = char(Delphi2010);
    TestPrefix::writeHostFile(m_prefix.host(QStringLiteral("C:\\Projects\\D2010.NBR")), record);

    main()->CloseProject1Click();
    chooseVersion(1);
    main()->OpenProject(QStringLiteral("C:\\Projects\\D2010.NBR"), false);
    // The shown version stays XE2 because Delphi 2010 is not installed, yet the record's fields
    // still load.
    EXPECT_EQ(main()->CB_DelphiVer->currentText(), QStringLiteral("Delphi XE2"));
    EXPECT_EQ(build().FieldText(BuildOptions::DCUOut), QStringLiteral("C:\\Projects"));
    // Delphi 2010 has Win32 only.
    EXPECT_FALSE(main()->CK_Debug->isEnabled());
    EXPECT_EQ(main()->Cb_Platform->currentIndex(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainFormProjectTest, TheOpenDialogOpensTheChosenProject)
{
    m_app.dialogs().queueAnswer(m_prefix.host(kDemoApp));
    trigger("Open1");
    ASSERT_EQ(m_app.dialogs().asked().size(), 1);
    // Open uses the open-kind dialog, with a filter for all three project types followed by one
    // per type.
    EXPECT_EQ(m_app.dialogs().asked()[0].kind, ScriptedFileDialogs::Open);
    EXPECT_EQ(m_app.dialogs().asked()[0].request.Filter,
              QStringLiteral("( NBR,DPR,DPK FILE )|*.NBR;*.dpr;*.dpk|( NBR FILE  )|*.NBR|( DPR FILE  )|*.DPR|( DPK FILE  )|*.DPK"));
    EXPECT_EQ(main()->ProjectFile->text(), kDemoApp);
    // Opening alone plays only the leading sound.
    EXPECT_EQ(m_app.sounds().played(), QList<quint8>{0});
}

} // namespace
