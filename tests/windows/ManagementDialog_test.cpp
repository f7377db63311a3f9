// The management dialog's package, expert and reopen panels on the demo
// prefix, driven through the real dialog with scripted boxes and file
// dialogs; the registry is checked afterwards through a registry layer of its
// own.
#include "app/core/AppContext.h"
#include "app/core/BuildSession.h"
#include "app/core/NbGroup.h"
#include "app/core/MainState.h"
#include "app/core/PackageList.h"
#include "app/core/RegistryChanges.h"
#include "app/core/ReopenLists.h"
#include "app/windows/AppWindows.h"
#include "app/windows/ExpertsPanel.h"
#include "app/windows/PackagesPanel.h"
#include "app/windows/ReopenPanel.h"
#include "app/windows/TDialogForm.h"
#include "platform/TextFileCodec.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineServerLock.h"
#include "tests/platform/WineServerLockHolder.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "tests/support/WidgetTestApp.h"
#include "toolchain/TkvDelphiClosedFiles.h"
#include "toolchain/TkvDelphiClosedProjects.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvRegistryRoot.h"
#include "tools/standin/PeImageWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registered at static initialisation so a widget application exists before any dialog is built.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// Paths under the current user's hive that the tests read back through key().
const QString kD7 = QStringLiteral("Software\\Borland\\Delphi\\7.0");
const QString kKnown = kD7 + QStringLiteral("\\Known Packages");
const QString kExperts = kD7 + QStringLiteral("\\Experts");

// A package image; with a description it carries the RCDATA "DESCRIPTION".
QByteArray packageImage(const QString &description = QString())
{
    // A library whose code only returns zero.
    PeImageWriter::Image image;
    image.kind = PeImageWriter::Kind::Library;
    image.code = PeImageWriter::returnZeroCode();
    if (!description.isEmpty()) {
        ResourceEntry entry;
        entry.type = ResourceId::fromNumber(ResourceEntry::RtRcData);
        entry.name = ResourceId::fromText(QStringLiteral("DESCRIPTION"));
        // UTF-16 text including its terminating null: size()+1 code units of two bytes each.
        entry.data = QByteArray(reinterpret_cast<const char *>(description.utf16()), (description.size() + 1) * 2);
        image.resources << entry;
    }
    return PeImageWriter::build(image);
}

// Texts of one column for each top-level row, in order.
QStringList column(const QTreeWidget *list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

class ManagementDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.ok());
        m_app.ctx().Main().ChangeVersion(0); // Delphi 7
        // The dialog shows; the test acts on it after the show operation returns.
        dialog()->SetRunModal([](TDialogForm &form) {
            form.show();
            return 0;
        });
    }
    // The dialog is shown, not run modally, so it is hidden after each test.
    void TearDown() override { dialog()->hide(); }

    TDialogForm *dialog() { return m_windows.DialogForm; }
    PackagesPanel *packages() { return dialog()->Panel_Packages(); }
    ExpertsPanel *experts() { return dialog()->Panel_Experts(); }
    ReopenPanel *reopen() { return dialog()->Panel_DelphiReOpen(); }
    TkvDelphiTool &d7() { return *m_app.ctx().Main().SelectedTool(); }
    ScriptedPrompter &prompter() { return m_app.prompter(); }
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }
    // The registry layer the app itself writes through; tests use it to set the server wait and to
    // take snapshots.
    WineRegistryBackend &appRegistry()
    {
        return dynamic_cast<WineRegistryBackend &>(*m_app.ctx().DelphiTools().Host()->registry());
    }

    // The registry as another reader of user.reg sees it.
    IkvRegistryKeyPtr key(const QString &path) const
    {
        // A new backend is made on each call, so each read goes to user.reg itself rather than
        // sharing state with the app's registry layer.
        return TkvRegistryRoot(std::make_shared<WineRegistryBackend>(m_prefix.path() + QStringLiteral("/user.reg"))).OpenKey(path);
    }
    QByteArray userReg() const
    {
        QFile file(m_prefix.path() + QStringLiteral("/user.reg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Takes a Windows path inside the prefix, creates its parent folders on the host and writes
    // the file.
    void writeFile(const QString &windowsPath, const QByteArray &content)
    {
        const QString file = m_prefix.host(windowsPath);
        QDir().mkpath(QFileInfo(file).absolutePath());
        TestPrefix::writeHostFile(file, content);
    }
    // The next file dialog returns this path; with nothing queued the dialog counts as cancelled,
    // which the cancelled add below relies on.
    void choose(const QString &windowsPath) { m_app.dialogs().queueAnswer(m_prefix.host(windowsPath)); }
    void select(QTreeWidget *list, int row) { list->setCurrentItem(list->topLevelItem(row)); }
    static PromptRecord info(const QString &text) { return PromptRecord::message(text, mtInformation); }

    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    AppWindows m_windows{m_app.ctx()};
};

TEST_F(ManagementDialogTest, APackageAddedTwiceFromTwoFoldersKeepsOneRegistration)
{
    // Tools.bpl and TOOLS.BPL differ only in folder and case; Plain.bpl has no description
    // resource.
    writeFile(QStringLiteral("C:\\Pkgs\\One\\Tools.bpl"), packageImage(QStringLiteral(u"Zemblar 工具")));
    writeFile(QStringLiteral("C:\\Pkgs\\Two\\TOOLS.BPL"), packageImage(QStringLiteral("Tools, second build")));
    writeFile(QStringLiteral("C:\\Pkgs\\Plain.bpl"), packageImage());

    dialog()->ShowPackages();
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral(u"Delphi 7 已安装的包."));
    const QStringList demo = column(packages()->DelphiPackages);
    ASSERT_EQ(demo.size(), 3);
    // The second column shows each package's description.
    EXPECT_EQ(column(packages()->DelphiPackages, 1).first(), QStringLiteral("Borland Database Components"));

    choose(QStringLiteral("C:\\Pkgs\\One\\Tools.bpl"));
    packages()->Btn_AddPackage->click();
    ASSERT_EQ(m_app.dialogs().asked().size(), 1);
    // The add dialog uses this filter and starts with no file name.
    EXPECT_EQ(m_app.dialogs().asked()[0].request.Filter, QStringLiteral("( BLP FILE )|*.bpl"));
    EXPECT_EQ(m_app.dialogs().asked()[0].request.FileName, QString());
    // The value name is the package path and its data is the description read from the resource.
    EXPECT_EQ(key(kKnown)->GetStrValue(QStringLiteral("C:\\Pkgs\\One\\Tools.bpl")), QStringLiteral(u"Zemblar 工具"));

    // The same file name from another folder: the first registration goes.
    choose(QStringLiteral("C:\\Pkgs\\Two\\TOOLS.BPL"));
    packages()->Btn_AddPackage->click();
    // File names are compared without regard to case, so TOOLS.BPL takes the place of the
    // Tools.bpl registration.
    EXPECT_FALSE(key(kKnown)->ValueExists(QStringLiteral("C:\\Pkgs\\One\\Tools.bpl")));
    EXPECT_EQ(key(kKnown)->GetStrValue(QStringLiteral("C:\\Pkgs\\Two\\TOOLS.BPL")), QStringLiteral("Tools, second build"));

    // Without a description resource.
    choose(QStringLiteral("C:\\Pkgs\\Plain.bpl"));
    packages()->Btn_AddPackage->click();
    // A package without a description resource is stored as (untitled).
    EXPECT_EQ(key(kKnown)->GetStrValue(QStringLiteral("C:\\Pkgs\\Plain.bpl")), QStringLiteral("(untitled)"));

    // A cancelled dialog changes nothing.
    packages()->Btn_AddPackage->click();

    // Three successes, each with sound 1; the cancelled add shows no box and plays nothing.
    EXPECT_EQ(boxes(), QList<PromptRecord>(3, info(QStringLiteral(u"已成功安装包."))));
    EXPECT_EQ(m_app.sounds().played(), (QList<quint8>{1, 1, 1}));
    // Both rows of the replaced package stay until the list is filled again.
    const QStringList added{"C:\\Pkgs\\One\\Tools.bpl", "C:\\Pkgs\\Two\\TOOLS.BPL", "C:\\Pkgs\\Plain.bpl"};
    EXPECT_EQ(column(packages()->DelphiPackages), demo + added);
    EXPECT_EQ(column(packages()->DelphiPackages, 1).last(), QStringLiteral("(untitled)"));
    dialog()->hide();
    dialog()->ShowPackages();
    // Refilled from the registry: the three demo packages plus TOOLS.BPL and Plain.bpl.
    EXPECT_EQ(column(packages()->DelphiPackages).size(), 5);
}

TEST_F(ManagementDialogTest, RemovingAPackageAsksAndReportsTheRegistrysResult)
{
    writeFile(QStringLiteral("C:\\Pkgs\\Fresh.bpl"), packageImage(QStringLiteral("Fresh")));
    dialog()->ShowPackages();
    // With nothing selected a warning shows and no question is asked.
    packages()->Btn_RemovePackage->click();
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"请选择一个包."), mtWarning)});

    // No: nothing happens.
    prompter().clearTranscript();
    select(packages()->DelphiPackages, 0);
    prompter().queueResult(mrNo);
    packages()->Btn_RemovePackage->click();
    // The question names the file only, not its folder.
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"是否移除该包: dcldb70.bpl"),
                                                                 mtConfirmation, mbYesNo)});
    // No leaves the registry and the list unchanged.
    EXPECT_TRUE(key(kKnown)->ValueExists(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl")));
    EXPECT_EQ(column(packages()->DelphiPackages).size(), 3);

    prompter().clearTranscript();
    prompter().queueResult(mrYes);
    packages()->Btn_RemovePackage->click();
    EXPECT_EQ(boxes().last(), info(QStringLiteral(u"已成功移除包.")));
    EXPECT_FALSE(key(kKnown)->ValueExists(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl")));
    EXPECT_FALSE(column(packages()->DelphiPackages).contains(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl")));

    // A package whose file exists and that has no cache entry is removed, and said so.
    choose(QStringLiteral("C:\\Pkgs\\Fresh.bpl"));
    packages()->Btn_AddPackage->click();
    // After the first removal two demo packages remain, so the newly added package is row 2.
    select(packages()->DelphiPackages, 2);
    prompter().clearTranscript();
    prompter().queueResult(mrYes);
    packages()->Btn_RemovePackage->click();
    EXPECT_EQ(boxes().last(), info(QStringLiteral(u"已成功移除包.")));
    EXPECT_FALSE(key(kKnown)->ValueExists(QStringLiteral("C:\\Pkgs\\Fresh.bpl")));
    // The tool's count follows the registry: 3 demo, minus 1 removed, plus 1 added, minus 1
    // removed, gives 2.
    EXPECT_EQ(d7().PackagesCount(), 2);
}

TEST_F(ManagementDialogTest, ExpertsAreNamedByTheTitleBeforeTheFirstDot)
{
    // The files exist but only start with MZ, so each name has to come from the file name.
    for (const char *file : {"C:\\Ex\\My.Cool.Expert.dll", "C:\\Ex\\My.Other.dll", "C:\\Ex\\DemoExpert70.dll"})
        writeFile(QLatin1String(file), "MZ");
    dialog()->ShowExperts();
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral(u"IDE扩展"));
    EXPECT_EQ(column(experts()->DelphiExperts), QStringList{"C:\\Program Files\\Borland\\Delphi7\\Bin\\DemoExpert70.dll"});
    EXPECT_EQ(column(experts()->DelphiExperts, 1), QStringList{"Demo Expert"});

    choose(QStringLiteral("C:\\Ex\\My.Cool.Expert.dll"));
    experts()->Btn_AddExpert->click();
    EXPECT_EQ(m_app.dialogs().asked().last().request.Filter, QStringLiteral("( DLL FILE )|*.dll"));
    // My.Cool.Expert.dll is registered under My, the part before the first dot.
    EXPECT_EQ(key(kExperts)->GetStrValue(QStringLiteral("My")), QStringLiteral("C:\\Ex\\My.Cool.Expert.dll"));
    // Two libraries that differ only after the first dot share the name.
    choose(QStringLiteral("C:\\Ex\\My.Other.dll"));
    experts()->Btn_AddExpert->click();
    // The same name My, so the value is overwritten with the second path.
    EXPECT_EQ(key(kExperts)->GetStrValue(QStringLiteral("My")), QStringLiteral("C:\\Ex\\My.Other.dll"));
    // A library of an installed expert's file name replaces that expert.
    choose(QStringLiteral("C:\\Ex\\DemoExpert70.dll"));
    experts()->Btn_AddExpert->click();
    // DemoExpert70.dll matches the demo expert's file name, so the Demo Expert value goes and
    // DemoExpert70 takes its place.
    EXPECT_FALSE(key(kExperts)->ValueExists(QStringLiteral("Demo Expert")));
    EXPECT_EQ(key(kExperts)->GetStrValue(QStringLiteral("DemoExpert70")), QStringLiteral("C:\\Ex\\DemoExpert70.dll"));
    EXPECT_EQ(boxes(), QList<PromptRecord>(3, info(QStringLiteral(u"已成功安扩展."))));
    // The list is not refilled between adds: the old rows stay and each add appends one, giving
    // four rows.
    EXPECT_EQ(column(experts()->DelphiExperts, 1), (QStringList{"Demo Expert", "My", "My", "DemoExpert70"}));

    prompter().clearTranscript();
    // The first click, with nothing selected, only shows an error; row 2 is then the second My
    // row.
    experts()->Btn_RemoveExpert->click();
    select(experts()->DelphiExperts, 2);
    prompter().queueResult(mrNo);
    experts()->Btn_RemoveExpert->click();
    prompter().queueResult(mrYes);
    experts()->Btn_RemoveExpert->click();
    EXPECT_EQ(boxes(), (QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"请选择一个扩展文件."), mtError),
                                            PromptRecord::message(QStringLiteral(u"是否移除该包: My"), mtConfirmation, mbYesNo),
                                            PromptRecord::message(QStringLiteral(u"是否移除该包: My"), mtConfirmation, mbYesNo),
                                            info(QStringLiteral(u"已成功移除扩展."))}));
    // Both My rows stood for the single registry value, now gone, but only the selected row leaves
    // the list.
    EXPECT_FALSE(key(kExperts)->ValueExists(QStringLiteral("My")));
    EXPECT_EQ(column(experts()->DelphiExperts, 1), (QStringList{"Demo Expert", "My", "DemoExpert70"}));
    // The tool keeps each expert as a name,path pair.
    EXPECT_EQ(d7().Experts(), QStringList{"DemoExpert70,C:\\Ex\\DemoExpert70.dll"});
}

TEST_F(ManagementDialogTest, ExportsWriteOneLinePerRow)
{
    const QString packageFile = m_app.programDir() + QStringLiteral("/packages.txt");
    const QString expertFile = m_app.programDir() + QStringLiteral("/experts.txt");
    dialog()->ShowPackages();
    m_app.dialogs().queueAnswer(packageFile);
    packages()->Btn_SavePackages->click();
    const FileDialogRequest &request = m_app.dialogs().asked().last().request;
    // The filter spells the extension TXT while the default extension is lowercase; both are
    // pinned here.
    EXPECT_EQ(request.Filter, QStringLiteral("{ TEXT FILE }|*.TXT"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral("*.txt"));
    EXPECT_EQ(request.FileName, QString());

    dialog()->ShowExperts();
    m_app.dialogs().queueAnswer(expertFile);
    experts()->Btn_SaveExpertInfo->click();

    const auto read = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Each row is written as path,description followed by CRLF, through TextFileCodec.
    EXPECT_EQ(read(packageFile), TextFileCodec::encode(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl,Borland Database Components\r\n"
                                                                      "$(DELPHI)\\Bin\\dclnet70.bpl,Borland Internet Components\r\n"
                                                                      "$(DELPHI)\\Bin\\dclstd70.bpl,Borland Standard Components\r\n")));
    EXPECT_EQ(read(expertFile),
              TextFileCodec::encode(QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Bin\\DemoExpert70.dll,Demo Expert\r\n")));
    EXPECT_TRUE(boxes().isEmpty());

    // An empty list is refused before any dialog.
    select(experts()->DelphiExperts, 0);
    prompter().queueResult(mrYes);
    experts()->Btn_RemoveExpert->click();
    prompter().clearTranscript();
    const qsizetype asked = m_app.dialogs().asked().size();
    experts()->Btn_SaveExpertInfo->click();
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无任何信息可保存."), mtWarning)});
    // No new file dialog request was made.
    EXPECT_EQ(m_app.dialogs().asked().size(), asked);
}

TEST_F(ManagementDialogTest, ReopenListsShowDeleteClearAndWriteBackOnlyWhenChanged)
{
    const IkvRegistryKeyPtr projects = key(kD7 + QStringLiteral("\\Closed Projects"));
    // File_1 is replaced with a value that has no comma, and Max is set to 10.
    ASSERT_TRUE(projects->SetStrValue(QStringLiteral("File_1"), QStringLiteral("NoComma.dpr")));
    ASSERT_TRUE(projects->SetStrValue(QStringLiteral("Max"), QStringLiteral("10")));
    // Reloads the tool's list after the direct registry writes.
    d7().ClosedProjects()->Update(false);

    // Closing without a change writes nothing.
    const QByteArray untouched = userReg();
    dialog()->ShowReopenList();
    dialog()->hide();
    EXPECT_EQ(userReg(), untouched);
    // Tag is 1 after closing with nothing pending; it becomes 2 once an unsaved change exists.
    EXPECT_EQ(dialog()->Tag(), 1);

    dialog()->ShowReopenList();
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral(u"Delphi 7 的重开项目"));
    QTreeWidget *view = reopen()->DelphiReopenView;
    // NoComma.dpr has no comma-separated path, so its row shows an empty path.
    EXPECT_EQ(column(view), (QStringList{"C:\\Projects\\DemoApp\\DemoApp.dpr", "", "C:\\Projects\\Retired\\OldTool.dpr"}));
    // Each row carries its image kind in the user role.
    EXPECT_EQ(view->topLevelItem(0)->data(0, Qt::UserRole), ReopenLists::ProjectImage);

    reopen()->Rb_Files->click();
    EXPECT_EQ(column(view), (QStringList{"C:\\Projects\\DemoApp\\Greeting.pas", "C:\\Projects\\DemoApp\\Tally.pas",
                                         "C:\\Projects\\Retired\\OldUnit.pas"}));
    EXPECT_EQ(view->topLevelItem(0)->data(0, Qt::UserRole), ReopenLists::FileImage);
    // Deleting from the files view leaves the projects alone.
    reopen()->Btn_ReopenDelete->click(); // nothing selected
    EXPECT_EQ(dialog()->Tag(), 1);
    select(view, 1);
    reopen()->Btn_ReopenDelete->click();
    EXPECT_EQ(dialog()->Tag(), 2);
    // Only the files list lost an entry: 3 files become 2, and the projects stay at 3.
    EXPECT_EQ(d7().ClosedFiles()->Count(), 2);
    EXPECT_EQ(d7().ClosedProjects()->Count(), 3);
    // Switching away and back refills the view from the tool's list.
    reopen()->Rb_Projects->click();
    reopen()->Rb_Files->click();
    EXPECT_EQ(column(view), (QStringList{"C:\\Projects\\DemoApp\\Greeting.pas", "C:\\Projects\\Retired\\OldUnit.pas"}));

    // Clearing the files leaves the projects too.
    reopen()->Btn_ReopenClear->click();
    EXPECT_EQ(view->topLevelItemCount(), 0);
    EXPECT_EQ(d7().ClosedFiles()->Count(), 0);
    EXPECT_EQ(d7().ClosedProjects()->Count(), 3);
    EXPECT_EQ(key(kD7 + QStringLiteral("\\Closed Files"))->GetNames().size(), 3) << "written only when the dialog closes";

    dialog()->hide();
    // Closing writes both lists and resets the tag to 1.
    EXPECT_EQ(dialog()->Tag(), 1);
    EXPECT_TRUE(key(kD7 + QStringLiteral("\\Closed Files"))->GetNames().isEmpty());
    const IkvRegistryKeyPtr written = key(kD7 + QStringLiteral("\\Closed Projects"));
    // Projects are written back as File_0 to File_2 plus Max, and the File_1 value without a comma
    // is kept as it was.
    EXPECT_EQ(written->GetNames(), (QStringList{"File_0", "File_1", "File_2", "Max"}));
    EXPECT_EQ(written->GetStrValue(QStringLiteral("File_1")), QStringLiteral("NoComma.dpr"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ManagementDialogTest, PruningRemovesEntriesWhoseFilesAreGone)
{
    const IkvRegistryKeyPtr files = key(kD7 + QStringLiteral("\\Closed Files"));
    // No drive Q: in the prefix, and a path with a macro: neither can be told, both stay.
    ASSERT_TRUE(files->SetStrValue(QStringLiteral("File_3"), QStringLiteral("X.pas,'Q:\\Elsewhere\\X.pas',0")));
    ASSERT_TRUE(files->SetStrValue(QStringLiteral("File_4"), QStringLiteral("Y.pas,'$(BDS)\\Y.pas',0")));
    d7().ClosedFiles()->Update(false);

    dialog()->ShowReopenList();
    // Each entry's file is checked on the prefix; the count covers both lists together.
    reopen()->Btn_ReopenPrune->click();
    EXPECT_EQ(boxes(), QList<PromptRecord>{info(QStringLiteral(u"已清除 2 个失效项."))});
    EXPECT_EQ(column(reopen()->DelphiReopenView), (QStringList{"C:\\Projects\\DemoApp\\DemoApp.dpr",
                                                               "C:\\Projects\\DemoTools\\DemoTools.dpk"}));
    EXPECT_EQ(dialog()->Tag(), 2);
    dialog()->hide();

    EXPECT_EQ(key(kD7 + QStringLiteral("\\Closed Projects"))->GetNames().size(), 2);
    const IkvRegistryKeyPtr after = key(kD7 + QStringLiteral("\\Closed Files"));
    // The remaining entries are numbered again from File_0 with no gap, so X.pas moves from File_3
    // to File_2.
    EXPECT_EQ(after->GetNames(), (QStringList{"File_0", "File_1", "File_2", "File_3"}));
    EXPECT_EQ(after->GetStrValue(QStringLiteral("File_2")), QStringLiteral("X.pas,'Q:\\Elsewhere\\X.pas',0"));

    // Nothing more to prune: counted as none, nothing pending.
    dialog()->ShowReopenList();
    prompter().clearTranscript();
    reopen()->Btn_ReopenPrune->click();
    EXPECT_EQ(boxes(), QList<PromptRecord>{info(QStringLiteral(u"已清除 0 个失效项."))});
    // Pruning that removes nothing leaves no pending change, so the tag stays 1.
    EXPECT_EQ(dialog()->Tag(), 1);
}

TEST_F(ManagementDialogTest, UndoAfterAnInstallPutsTheRegistryBack)
{
    TkvDelphiTool &tool = d7();
    // The keys an install may touch, plus the experts and closed projects, are snapshotted first
    // so undo is compared against the exact earlier state.
    const QStringList watched = UndoJournal::InstallKeys(tool, QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.bpl"))
                                << kExperts << kD7 + QStringLiteral("\\Closed Projects");
    const RegistrySnapshot before = RegistrySnapshot::Take(appRegistry(), watched);

    using namespace std::chrono_literals;
    // A real install through the session: build, register, add the search path.
    const QString bpl = tool.BplOutput() + QStringLiteral("\\DemoTools.bpl");
    BuildSession &session = m_app.ctx().Session();
    // All four waits of the session are set to zero.
    session.SetWaits(BuildSession::Waits{0ms, 0ms, 0ms, 0ms});
    NbGroup group{TNbGroupNode::Group(QStringLiteral("Demo")), {TNbGroupNode::Member(QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk"))}};
    group.Group.DefaultSearchPath32 = QStringLiteral("C:\\Projects\\DemoTools");
    ASSERT_TRUE(session.RunGroup(group, true));
    // The group runs in the background; WaitForEnd blocks for up to 60 seconds.
    ASSERT_TRUE(session.WaitForEnd(60s));
    ASSERT_TRUE(session.MessageText().contains(QStringLiteral(u"DemoTools 组件包安装成功."))) << session.MessageText().toStdString();
    // Boxes from the build are cleared so the undo transcript starts with the first question.
    prompter().clearTranscript();
    EXPECT_EQ(key(kKnown)->GetStrValue(bpl), QStringLiteral("Zemblar Demo Tools"));
    EXPECT_TRUE(key(kD7 + QStringLiteral("\\Library"))->GetStrValue(QStringLiteral("Search Path")).endsWith(";C:\\Projects\\DemoTools"));

    dialog()->ShowPackages();
    EXPECT_EQ(column(packages()->DelphiPackages).last(), bpl);
    prompter().queueResult(mrNo);
    packages()->Btn_UndoPackage->click();
    EXPECT_TRUE(key(kKnown)->ValueExists(bpl)) << "not without a Yes";
    prompter().queueResult(mrYes);
    packages()->Btn_UndoPackage->click();

    // Undo returns every watched key to the snapshot taken before the install.
    EXPECT_EQ(RegistrySnapshot::Take(appRegistry(), watched), before);
    // Three boxes: the question answered No, the question answered Yes, then the report of what
    // was undone.
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_EQ(boxes()[1].text, QStringLiteral(u"是否撤销上次更改: 安装组件包 %1 (Delphi 7)?").arg(bpl));
    EXPECT_EQ(boxes()[2], info(QStringLiteral(u"已撤销上次更改: 安装组件包 %1 (Delphi 7).\r\n删除 Known Packages\\%1\r\n"
                                              u"恢复 Library\\Search Path")
                                   .arg(bpl)));
    // The version's lists and the panel follow the registry.
    EXPECT_EQ(column(packages()->DelphiPackages).size(), 3);
    EXPECT_EQ(tool.PackagesCount(), 3);

    // Nothing left to undo.
    prompter().clearTranscript();
    // After one undo there is nothing left to undo.
    packages()->Btn_UndoPackage->click();
    EXPECT_EQ(boxes(), QList<PromptRecord>{info(QStringLiteral(u"没有可撤销的更改."))});
}

TEST_F(ManagementDialogTest, UndoOfTheReopenWriteBackAfterARestart)
{
    dialog()->ShowReopenList();
    // Clearing, then hiding, writes an empty projects list.
    reopen()->Btn_ReopenClear->click();
    dialog()->hide();
    EXPECT_TRUE(key(kD7 + QStringLiteral("\\Closed Projects"))->GetNames().isEmpty());

    // A second run of the program undoes what the first one wrote.
    TestApp again(m_prefix.path(), m_app.programDir());
    AppWindows windows(again.ctx());
    again.ctx().Main().ChangeVersion(0);
    // Returns without showing, so the panel is driven while hidden.
    windows.DialogForm->SetRunModal([](TDialogForm &) { return 0; });
    windows.DialogForm->ShowReopenList();
    EXPECT_EQ(windows.DialogForm->Panel_DelphiReOpen()->DelphiReopenView->topLevelItemCount(), 0);
    again.prompter().queueResult(mrYes);
    windows.DialogForm->Panel_DelphiReOpen()->Btn_ReopenUndo->click();
    EXPECT_EQ(column(windows.DialogForm->Panel_DelphiReOpen()->DelphiReopenView).size(), 3);
    // The whole earlier value of File_0 is restored, not just its path.
    EXPECT_EQ(key(kD7 + QStringLiteral("\\Closed Projects"))->GetStrValue(QStringLiteral("File_0")),
              QStringLiteral("DemoApp.dpr,'C:\\Projects\\DemoApp\\DemoApp.dpr',0,0,1,1,1,0,0"));
    ASSERT_EQ(again.prompter().transcript().size(), 2);
    // The second box is the report; the first is the question.
    EXPECT_TRUE(again.prompter().transcript()[1].text.startsWith(QStringLiteral(u"已撤销上次更改: 保存重开列表 (Delphi 7).\r\n恢复 Closed Projects\\File_0")));
}

// Wine running for the prefix (a server's lock held): every change is refused
// with the registry's reason, nothing is lost, and the same command works once
// Wine has ended.
TEST_F(ManagementDialogTest, ARefusedChangeShowsWhyAndStaysPending)
{
    const QString serverRoot = m_prefix.path() + QStringLiteral("/server-dir");
    // A file in the prefix names the server folder; a lock held in its serverDirName subfolder is
    // what WineServerLock finds as a running server.
    TestPrefix::writeHostFile(m_prefix.path() + QStringLiteral("/wineserver"), QFile::encodeName(serverRoot));
    auto server = std::make_unique<WineServerLockHolder>(
        serverRoot + QLatin1Char('/') + WineServerLock(m_prefix.path()).serverDirName() + QStringLiteral("/lock"));
    ASSERT_TRUE(server->locked());
    // A 300 ms wait before refusing keeps each refused change quick.
    appRegistry().setServerWaitTimeout(300);
    QStringList statuses;
    // Records every status text; while a non-empty status is shown, the wait box has to be
    // visible.
    QObject::connect(&m_app.ctx().Changes(), &RegistryChanges::status, [&](const QString &text) {
        statuses << text;
        if (!text.isEmpty()) {
            EXPECT_TRUE(dialog()->WaitBox() && dialog()->WaitBox()->isVisible());
        }
    });
    const QByteArray untouched = userReg();
    const QString expected = QStringLiteral("Wine is running for prefix %1").arg(m_prefix.path());

    dialog()->ShowPackages();
    select(packages()->DelphiPackages, 0);
    prompter().queueResult(mrYes);
    packages()->Btn_RemovePackage->click();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].type, mtError);
    EXPECT_TRUE(boxes()[1].text.startsWith(QStringLiteral(u"安装包移除失败.\r\n") + expected)) << boxes()[1].text.toStdString();
    EXPECT_EQ(column(packages()->DelphiPackages).size(), 3);
    EXPECT_EQ(d7().PackagesCount(), 3) << "the version still lists what the registry holds";
    EXPECT_FALSE(statuses.isEmpty());
    // The first status announces the wait and the last, empty one, clears it.
    EXPECT_TRUE(statuses.first().startsWith(QStringLiteral("Waiting for Wine to finish"))) << statuses.first().toStdString();
    EXPECT_EQ(statuses.last(), QString());

    dialog()->ShowReopenList();
    reopen()->Btn_ReopenClear->click();
    prompter().clearTranscript();
    // Hiding tries to write the cleared reopen list; once refused, it reports one box and keeps
    // the change pending, with tag 2.
    dialog()->hide();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral(u"重开列表保存失败.\r\n") + expected)) << boxes()[0].text.toStdString();
    EXPECT_EQ(dialog()->Tag(), 2);
    EXPECT_EQ(userReg(), untouched);
    EXPECT_FALSE(m_app.ctx().Changes().Journal().Last()) << "a refused change is nothing to undo";

    // Wine has ended: trying again works.
    server.reset();
    prompter().clearTranscript();
    dialog()->ShowReopenList();
    // The pending clear is written on this close.
    dialog()->hide();
    EXPECT_EQ(dialog()->Tag(), 1);
    EXPECT_TRUE(key(kD7 + QStringLiteral("\\Closed Projects"))->GetNames().isEmpty());
    dialog()->ShowPackages();
    select(packages()->DelphiPackages, 0);
    prompter().queueResult(mrYes);
    packages()->Btn_RemovePackage->click();
    EXPECT_EQ(boxes().last(), info(QStringLiteral(u"已成功移除包.")));
    EXPECT_FALSE(key(kKnown)->ValueExists(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl")));

    // Undo is a change like any other: refused while Wine runs, kept for later.
    server = std::make_unique<WineServerLockHolder>(
        serverRoot + QLatin1Char('/') + WineServerLock(m_prefix.path()).serverDirName() + QStringLiteral("/lock"));
    ASSERT_TRUE(server->locked());
    prompter().clearTranscript();
    prompter().queueResult(mrYes);
    packages()->Btn_UndoPackage->click();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[1].text.startsWith(QStringLiteral(u"撤销上次更改失败.\r\n") + expected)) << boxes()[1].text.toStdString();
    EXPECT_FALSE(key(kKnown)->ValueExists(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl")));
    server.reset();
    prompter().queueResult(mrYes);
    packages()->Btn_UndoPackage->click();
    // Undo puts the removed package back with its description.
    EXPECT_EQ(key(kKnown)->GetStrValue(QStringLiteral("$(DELPHI)\\Bin\\dcldb70.bpl")), QStringLiteral("Borland Database Components"));
}

} // namespace
