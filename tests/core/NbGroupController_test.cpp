/*
 * Tests NbGroupController, which keeps the tree of project groups in NbGroupModel and ties it to
 * MainState, BuildOptions, AppSettings, prompts and file dialogs. The fixture runs on a demo
 * prefix; TestApp's prompter records every box shown and answers from queued results and inputs,
 * and its dialogs replay queued file answers. Selecting a node through GroupTreeChange drives the
 * rest, since commands act on the selected group or member. Tests cover selection, commands that
 * need a selection, saving with or without search paths, dropped files, refusal of an oversized
 * group file, and the question asked at close.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/FileDialogs.h"
#include "app/core/MainState.h"
#include "app/core/NbGroupController.h"
#include "app/core/NbGroupFile.h"
#include "app/core/ProjectInfoFile.h"
#include "tests/core/NbGroupTestData.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates one QCoreApplication per process if none exists; argc and argv are static because Qt
// keeps referring to them.
void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "NbGroupController_test";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

const QString kDemoApp = QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr");
const QString kDemoTools = QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk");

// The group window's logic on the demo prefix (Delphi 7 and XE2), with
// scripted boxes and dialogs.
class NbGroupControllerTest : public testing::Test
{
protected:
    using Id = NbGroupModel::NodeId;

    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.ok());
        // Each test starts from version index 0, Delphi 7.
        ctx().Main().ChangeVersion(0);
    }

    AppContext &ctx() { return m_app.ctx(); }
    NbGroupModel &model() { return m_groups.Model(); }
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }
    // Gives NoNode when the model holds no group.
    Id firstGroup() { return model().GroupIds().value(0, NbGroupModel::NoNode); }
    Id addGroup(const NbGroup &group) { return model().AppendGroup(group); }
    // Returns an empty array when the file cannot be opened, so content checks fail instead of
    // throwing.
    QByteArray readHost(const QString &host)
    {
        QFile file(host);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in order: the prefix, then the app on its path, then the controller on the
    // app's context.
    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
    NbGroupController m_groups{m_app.ctx()};
};

// One case of group selection: the version in force, the platform stored in the group and the
// platform index the main window should show.
struct SelectionCase
{
    const char *name;
    int version;       // 0 Delphi 7, 1 Delphi XE2
    quint8 stored;     // the group's platform
    int expected;      // the platform list's index after selecting it
};

void PrintTo(const SelectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class NbGroupSelectionTest : public NbGroupControllerTest, public testing::WithParamInterface<SelectionCase>
{
};

// Selecting a group emits closeProjectRequested once and sets the platform index from the group.
// With Delphi 7 only one platform is listed, so a stored 1 gives index 0; with XE2 stored values 1
// and 2 map to 1 and 2, and the unknown value 7 gives 0. The group sets only its Win32 path, so
// the Win64 and OSX paths come from the settings' defaults.
TEST_P(NbGroupSelectionTest, SelectingAGroupSetsThePlatformAndTheSearchPaths)
{
    const SelectionCase &c = GetParam();
    ctx().Main().ChangeVersion(c.version);
    ctx().Settings().SetDefaultSearchPath(1, QStringLiteral("D:\\Default64"));
    ctx().Settings().SetDefaultSearchPath(2, QStringLiteral("D:\\DefaultOsx"));
    NbGroup group = groupOf(QStringLiteral("G"), {kDemoApp});
    group.Group.DelphiPlatForm = TDelphiPlatform(c.stored);
    group.Group.DefaultSearchPath32 = QStringLiteral("C:\\Group32");
    const Id id = addGroup(group);
    int closes = 0;
    QObject::connect(&m_groups, &NbGroupController::closeProjectRequested, [&] { ++closes; });

    m_groups.GroupTreeChange(id);
    EXPECT_EQ(ctx().Main().PlatformIndex(), c.expected);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(m_groups.SelectedGroupName(), QStringLiteral("G"));
    // Each empty path of the group is the management dialog's default.
    EXPECT_EQ(ctx().Build().SearchPath(0), QStringLiteral("C:\\Group32"));
    EXPECT_EQ(ctx().Build().SearchPath(1), QStringLiteral("D:\\Default64"));
    EXPECT_EQ(ctx().Build().SearchPath(2), QStringLiteral("D:\\DefaultOsx"));
}

// Each case is named by its name field, so a failure names the platform rule it checks.
INSTANTIATE_TEST_SUITE_P(Versions, NbGroupSelectionTest,
                         testing::Values(SelectionCase{"OlderThanXE2TakesTheFirstPlatform", 0, 1, 0},
                                         SelectionCase{"XE2TakesWin64", 1, 1, 1},
                                         SelectionCase{"XE2TakesOsx", 1, 2, 2},
                                         SelectionCase{"AnUnknownPlatformTakesTheFirst", 1, 7, 0}),
                         [](const testing::TestParamInfo<SelectionCase> &info) { return info.param.name; });

// Member 1 of the group is DemoTools; selecting it emits openProjectRequested with that path and
// clears the group selection.
TEST_F(NbGroupControllerTest, SelectingAMemberOpensItAndDeletesForgetTheSelection)
{
    const Id g = addGroup(groupOf(QStringLiteral("G"), {kDemoApp, kDemoTools}));
    QStringList opened;
    QObject::connect(&m_groups, &NbGroupController::openProjectRequested,
                     [&](const QString &file) { opened << file; });
    const Id member = model().MemberIds(g).at(1);
    m_groups.GroupTreeChange(member);
    EXPECT_EQ(opened, QStringList{kDemoTools});
    EXPECT_EQ(m_groups.SelectedProjectNode(), member);
    EXPECT_EQ(m_groups.SelectedGroupNode(), NbGroupModel::NoNode);
    EXPECT_FALSE(m_groups.SelectedGroup());

    // Deleting the selected member removes it from its group, leaving one member, and clears the
    // project selection.
    m_groups.DeleteProject();
    EXPECT_EQ(m_groups.SelectedProjectNode(), NbGroupModel::NoNode);
    EXPECT_EQ(model().MemberIds(g).size(), 1);

    // ClearProject empties the selected group's members; DeleteNbGroup then removes the group and
    // clears the group selection.
    m_groups.GroupTreeChange(g);
    m_groups.ClearProject();
    ASSERT_TRUE(m_groups.SelectedGroup());
    EXPECT_TRUE(m_groups.SelectedGroup()->Members.isEmpty());
    m_groups.DeleteNbGroup();
    EXPECT_EQ(m_groups.SelectedGroupNode(), NbGroupModel::NoNode);
    EXPECT_EQ(model().GroupCount(), 0);
    // With nothing selected the commands do nothing and say nothing.
    m_groups.DeleteProject();
    m_groups.ClearProject();
    m_groups.DeleteNbGroup();
    EXPECT_TRUE(boxes().isEmpty());
}

// With no group selected, SaveNbGroup and AddProject each show one error box, in that order, and
// open no file dialog.
TEST_F(NbGroupControllerTest, CommandsThatNeedAGroupSayWhichIsMissing)
{
    m_groups.SaveNbGroup();
    m_groups.AddProject();
    EXPECT_EQ(boxes(), (QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"请选择一个组项目."), mtError),
                                            PromptRecord::message(QStringLiteral(u"选中一个组项目,或者新建一个组项目."),
                                                                  mtError)}));
    EXPECT_TRUE(m_app.dialogs().asked().isEmpty());

    // A new group needs a name: cancelled or empty adds nothing.
    m_app.prompter().queueInput(std::nullopt);
    m_app.prompter().queueInput(QString());
    m_app.prompter().queueInput(QStringLiteral(u"组一"));
    for (int i = 0; i < 3; ++i)
        m_groups.NewNbGroup();
    ASSERT_EQ(model().GroupCount(), 1);
    EXPECT_EQ(model().Node(firstGroup())->NbName, QStringLiteral(u"组一"));
    EXPECT_EQ(model().Node(firstGroup())->Filename, QString());
}

// Runs with XE2 and the Win64 platform. After the group is selected, the Win64 path is changed and
// platform 1 is set again, so both saves write platform 1 and the second stores C:\Now64.
TEST_F(NbGroupControllerTest, SavingAsksWhetherToStoreTheSearchPaths)
{
    ctx().Main().ChangeVersion(1);
    ctx().Main().SetPlatformIndex(1);
    for (int p = 0; p < 3; ++p)
        ctx().Build().SetSearchPath(p, QStringLiteral("C:\\Paths%1").arg(p));
    const Id g = addGroup(groupOf(QStringLiteral("G"), {kDemoApp}));
    m_groups.GroupTreeChange(g);
    ctx().Build().SetSearchPath(1, QStringLiteral("C:\\Now64"));
    ctx().Main().SetPlatformIndex(1);

    const QString without = m_app.programDir() + QStringLiteral("/without.nbgroup");
    const QString with = m_app.programDir() + QStringLiteral("/with.nbgroup");
    // Clearing first leaves only the two save questions in the transcript.
    m_app.prompter().clearTranscript();
    // Each save uses one queued answer to the question and one queued file name: No for the first
    // file, Yes for the second.
    m_app.prompter().queueResult(mrNo);
    m_app.dialogs().queueAnswer(without);
    m_groups.SaveNbGroup();
    m_app.prompter().queueResult(mrYes);
    m_app.dialogs().queueAnswer(with);
    m_groups.SaveNbGroup();

    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0], PromptRecord::message(QStringLiteral(u"是否写入当前搜索路径?'"), mtConfirmation, mbYesNo));
    const FileDialogRequest &request = m_app.dialogs().asked().at(0).request;
    EXPECT_EQ(request.Filter, QStringLiteral("( NBGROUP FILE )|*.nbgroup"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral(".nbgroup"));
    EXPECT_EQ(request.InitialDir, ctx().Paths().nbrDir());

    // The file saved with No holds no DefaultSearchPath field but still holds the platform as the
    // integer field "|IDelphiPlatForm^1I|".
    const QByteArray plain = readHost(without);
    EXPECT_FALSE(plain.contains("DefaultSearchPath"));
    EXPECT_TRUE(plain.contains("|IDelphiPlatForm^1I|"));
    EXPECT_TRUE(readHost(with).contains("|SDefaultSearchPath64^C:\\Now64S|"));

    // Loaded back without paths, selecting it gives the defaults.
    ctx().Settings().SetDefaultSearchPath(1, QStringLiteral("D:\\Default64"));
    // Reloaded, the group has no Win64 path, so selecting it gives the current default and
    // platform index 1; its Filename is the Windows form of the host path.
    ASSERT_TRUE(m_groups.LoadGroupFile(without));
    m_groups.GroupTreeChange(model().GroupIds().last());
    EXPECT_EQ(ctx().Build().SearchPath(1), QStringLiteral("D:\\Default64"));
    EXPECT_EQ(ctx().Main().PlatformIndex(), 1);
    EXPECT_EQ(model().Node(model().GroupIds().last())->Filename, ctx().WindowsPath(without));
}

// The group file is written directly in the node format with one member, and the project-info file
// points at a project folder that is never created.
TEST_F(NbGroupControllerTest, DroppedFiles)
{
    const QString groupFile = m_app.programDir() + QStringLiteral("/Dropped.nbgroup");
    TestPrefix::writeHostFile(groupFile, "<|^|SNbGroupName^DroppedS|\r\n|SFile0^" + kDemoApp.toLatin1() +
                                             "S||IFileCount^1I|>\r\n");
    // A project-info file whose project is gone.
    ProjectInfoFields info;
    info.ProjectPath = QStringLiteral("C:\\Projects\\Gone\\Gone.dpr");
    ASSERT_EQ(SaveProjectInfo(QStringLiteral("C:\\Projects\\Gone.NBR"), info, m_prefix.mapper()),
              ProjectInfoWrite::Written);
    const QString demoApp = m_prefix.host(kDemoApp);

    // No group selected: a project file is left alone, a group file is loaded.
    m_groups.ReceiveFile(demoApp);
    EXPECT_EQ(model().GroupCount(), 0);
    m_groups.ReceiveFile(groupFile);
    ASSERT_EQ(model().GroupCount(), 1);
    const Id g = firstGroup();
    EXPECT_EQ(model().Node(g)->NbName, QStringLiteral("Dropped"));
    EXPECT_TRUE(m_groups.ChangedGroups().isEmpty()) << "a loaded group is as its file holds it";

    // With the group selected, the package is added as a second member, the text file adds nothing
    // and shows nothing, and the project-info file whose project is absent shows one error box;
    // only then is the group marked as changed.
    m_groups.GroupTreeChange(g);
    m_groups.ReceiveFile(m_prefix.host(kDemoTools));
    m_groups.ReceiveFile(m_prefix.host(QStringLiteral("C:\\Projects\\readme.txt")));
    m_groups.ReceiveFile(m_prefix.host(QStringLiteral("C:\\Projects\\Gone.NBR")));
    const std::optional<NbGroup> snapshot = m_groups.SelectedGroup();
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->Members.size(), 2);
    EXPECT_EQ(snapshot->Members[1].Filename, kDemoTools);
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"Delphi 工程文件不存在."), mtError)});
    EXPECT_EQ(m_groups.ChangedGroups(), QList<Id>{g});
}

// A FileCount of two billion fails in LoadGroupFile, and OpenNbGroup shows that same error text,
// adds no group and opens its dialog in nbGroupDir.
TEST_F(NbGroupControllerTest, AGroupFileCountingFarMoreMembersThanItHoldsIsRefused)
{
    const QString file = m_app.programDir() + QStringLiteral("/Huge.nbgroup");
    TestPrefix::writeHostFile(file, "<|^|SNbGroupName^HugeS|\r\n|IFileCount^2000000000I|>\r\n");
    const NbGroupFile::LoadResult expected = NbGroupFile::LoadGroupFile(ctx().WindowsPath(file), m_prefix.mapper());
    ASSERT_EQ(expected.Status, NbGroupFile::LoadStatus::Failed);

    m_app.dialogs().queueAnswer(file);
    m_groups.OpenNbGroup();
    EXPECT_EQ(model().GroupCount(), 0);
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(expected.Error, mtError)});
    EXPECT_EQ(m_app.dialogs().asked().at(0).request.InitialDir, ctx().Paths().nbGroupDir());
}

// The question at close about groups made or changed and not saved.
TEST_F(NbGroupControllerTest, ClosingAsksOnceAboutChangedGroups)
{
    // With no unsaved group, CloseQuery allows closing without asking.
    EXPECT_TRUE(m_groups.CloseQuery()) << "nothing changed: no question";
    EXPECT_TRUE(boxes().isEmpty());

    NbGroup stored = groupOf(QStringLiteral("Stored"), {kDemoApp});
    stored.Group.DelphiPlatForm = dpWin64;
    stored.Group.DefaultSearchPath64 = QStringLiteral("C:\\Own64");
    const Id a = addGroup(stored);
    const Id b = addGroup(groupOf(QStringLiteral("Other"), {}));
    m_groups.GroupTreeChange(a);
    // Adding a member marks a group as changed; the list keeps the order a, b.
    m_groups.AddNbGroup(m_prefix.host(kDemoTools));
    m_groups.GroupTreeChange(b);
    m_groups.AddNbGroup(m_prefix.host(kDemoApp));
    ASSERT_EQ(m_groups.ChangedGroups(), (QList<Id>{a, b}));

    // Cancel keeps the program open; so does a save dialog left without a file.
    m_app.prompter().queueResult(mrCancel);
    EXPECT_FALSE(m_groups.CloseQuery());
    m_app.prompter().queueResult(mrYes);
    m_app.dialogs().queueAnswer(QString());
    EXPECT_FALSE(m_groups.CloseQuery());
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Stored")) && boxes()[0].text.contains(QStringLiteral("Other")));

    // Yes saves each group as the tree holds it, whatever the main window shows.
    ctx().Main().SetPlatformIndex(0);
    const QString first = m_app.programDir() + QStringLiteral("/Stored.nbgroup");
    const QString second = m_app.programDir() + QStringLiteral("/Other.nbgroup");
    m_app.prompter().queueResult(mrYes);
    m_app.dialogs().queueAnswer(first);
    m_app.dialogs().queueAnswer(second);
    EXPECT_TRUE(m_groups.CloseQuery());
    EXPECT_TRUE(m_groups.ChangedGroups().isEmpty());
    const NbGroupFile::LoadResult back = NbGroupFile::LoadGroupFile(ctx().WindowsPath(first), m_prefix.mapper());
    ASSERT_EQ(back.Status, NbGroupFile::LoadStatus::Loaded);
    EXPECT_EQ(back.Group.Group.DelphiPlatForm, dpWin64);
    EXPECT_EQ(back.Group.Group.DefaultSearchPath64, QStringLiteral("C:\\Own64"));
    ASSERT_EQ(back.Group.Members.size(), 2);
    EXPECT_TRUE(QFile::exists(second));

    // No closes without saving.
    m_groups.NewNbGroup(); // no name queued: nothing
    m_app.prompter().queueInput(QStringLiteral("New"));
    m_groups.NewNbGroup();
    // No allows the close without opening any save dialog, so the dialog count stays the same.
    m_app.prompter().queueResult(mrNo);
    const int asked = m_app.dialogs().asked().size();
    EXPECT_TRUE(m_groups.CloseQuery());
    EXPECT_EQ(m_app.dialogs().asked().size(), asked);
}

} // namespace
