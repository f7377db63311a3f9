/*
 * Tests the group model, which holds groups of project files as a two-level tree: groups at the
 * top and members under them. Each node can be reached by a stable node id or by a Qt model index.
 * Each test gets a fresh model with a QAbstractItemModelTester attached, so every change the model
 * signals is checked while the test runs. The tests cover how ids live and die across removals,
 * snapshots that outlive the tree, and adding files the way the group window does, including info
 * files that name another project.
 */
#include "app/core/NbGroupModel.h"

#include "app/core/ProjectInfoFile.h"

#include "tests/core/NbGroupTestData.h"
#include "tests/support/CodePageGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

using Id = NbGroupModel::NodeId;

class NbGroupModelTest : public testing::Test
{
protected:
    // Collects the first-column display text of each row under parent, in row order; the default
    // invalid index lists the top-level groups.
    QStringList names(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList shown;
        for (int row = 0; row < m_model.rowCount(parent); ++row)
            shown.append(m_model.index(row, 0, parent).data().toString());
        return shown;
    }

    // Declared before m_tester, which takes the model's address when it is built; members are
    // built in declaration order and destroyed in reverse, so the tester is gone before the model.
    NbGroupModel m_model;
    // Checks every change against the rules views rely on; aborts on a breach.
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(NbGroupModelTest, IdsStayWithTheirNodesAndDieWithThem)
{
    // AppendGroup inserts a group together with its members in one step, while NewGroup starts an
    // empty one; members are shown by base name, so "C:\\a\\Core.dpk" appears as "Core".
    const Id first = m_model.AppendGroup(groupOf(QStringLiteral("Libs"), {QStringLiteral("C:\\a\\Core.dpk"), QStringLiteral("C:\\a\\Ui.dpk")}));
    const Id second = m_model.NewGroup(QStringLiteral("Apps"));
    const Id app = m_model.AddMember(second, TNbGroupNode::Member(QStringLiteral("C:\\b\\Tool.dpr")));
    // Members cannot hold members: adding under a member id gives NoNode, which keeps the tree two
    // levels deep.
    EXPECT_EQ(m_model.AddMember(app, TNbGroupNode::Member(QStringLiteral("C:\\x.dpr"))), NbGroupModel::NoNode);

    EXPECT_EQ(names(), (QStringList{QStringLiteral("Libs"), QStringLiteral("Apps")}));
    const QModelIndex libs = m_model.IndexOf(first);
    EXPECT_EQ(names(libs), (QStringList{QStringLiteral("Core"), QStringLiteral("Ui")}));
    // Ids come back in row order, so members[1] is Ui.
    const QList<Id> members = m_model.MemberIds(first);
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(m_model.GroupOf(members[1]), first);
    // A member's parent index must be its group's index, which is what views and the tester walk.
    EXPECT_EQ(m_model.parent(m_model.IndexOf(members[1])), libs);
    EXPECT_EQ(NbGroupModel::IdOf(m_model.index(0, 0, m_model.IndexOf(second))), app);
    EXPECT_EQ(m_model.Node(app)->Classify, Nc_Member);
    // The ".dpr" extension of the member path decides PROEXT.
    EXPECT_EQ(m_model.Node(app)->PROEXT, PE_DPR);

    // Removing a node leaves the others' ids and rows in order.
    EXPECT_TRUE(m_model.RemoveMember(members[0]));
    // A removed id resolves to nullptr rather than to another node, and removing it again reports
    // false.
    EXPECT_EQ(m_model.Node(members[0]), nullptr);
    EXPECT_FALSE(m_model.RemoveMember(members[0]));
    // Ui moves up to row 0 but keeps the id it had.
    EXPECT_EQ(m_model.IndexOf(members[1]).row(), 0);
    // Removing a group takes its members with it, so members[1] dies here too.
    EXPECT_TRUE(m_model.RemoveGroup(first));
    EXPECT_EQ(m_model.Node(first), nullptr);
    EXPECT_EQ(m_model.Node(members[1]), nullptr);
    EXPECT_EQ(m_model.IndexOf(second).row(), 0);
    EXPECT_EQ(m_model.Node(app)->NbName, QStringLiteral("Tool"));

    // New nodes never take an old id.
    const Id third = m_model.NewGroup(QStringLiteral("Third"));
    // Ids are not reused, so an id kept from a removed node cannot silently address a new one.
    EXPECT_FALSE(third == first || third == members[0] || third == members[1]);

    // Only the members go; the group itself stays, and app's id no longer resolves.
    m_model.ClearMembers(second);
    EXPECT_TRUE(m_model.MemberIds(second).isEmpty());
    EXPECT_EQ(m_model.Node(app), nullptr);
    // After Clear no group is left, and old group ids no longer count as groups.
    m_model.Clear();
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_FALSE(m_model.IsGroup(second));
}

TEST_F(NbGroupModelTest, SnapshotIsACopyTheTreeCanNoLongerChange)
{
    const Id g = m_model.AppendGroup(groupOf(QStringLiteral("G"), {QStringLiteral("C:\\a.dpr"), QStringLiteral("C:\\b.dpr")}));
    // Snapshot returns an empty optional when the id is not a live group, as checked after the
    // removal below.
    const std::optional<NbGroup> snapshot = m_model.Snapshot(g);
    ASSERT_TRUE(snapshot);
    m_model.ClearMembers(g);
    m_model.RemoveGroup(g);
    // The snapshot still holds the name and both members after the tree dropped them, so it shares
    // no state with the model.
    EXPECT_EQ(snapshot->Group.NbName, QStringLiteral("G"));
    ASSERT_EQ(snapshot->Members.size(), 2);
    EXPECT_EQ(snapshot->Members[1].Filename, QStringLiteral("C:\\b.dpr"));
    EXPECT_FALSE(m_model.Snapshot(g));
}

TEST_F(NbGroupModelTest, AddingProjectFilesAsTheGroupWindowDoes)
{
    TestPrefix prefix;
    // Runs under code page 65001 (UTF-8), which the expected Chinese error text is compared in.
    const CodePageGuard pages(65001);
    const WinePathMapper paths = prefix.mapper();
    prefix.writeFile(QStringLiteral("C:\\Src\\App.dpr"), "program App; begin end.");
    prefix.makeFolder(QStringLiteral("C:\\Nbr"));
    ProjectInfoFields info;
    info.ProjectPath = QStringLiteral("C:\\Src\\App.dpr");
    // App.NBR names a program that exists; Gone.NBR names one that was never written.
    ASSERT_EQ(SaveProjectInfo(QStringLiteral("C:\\Nbr\\App.NBR"), info, paths), ProjectInfoWrite::Written);
    info.ProjectPath = QStringLiteral("C:\\Src\\Gone.dpr");
    ASSERT_EQ(SaveProjectInfo(QStringLiteral("C:\\Nbr\\Gone.NBR"), info, paths), ProjectInfoWrite::Written);

    const Id g = m_model.NewGroup(QStringLiteral("G"));
    const auto program = m_model.AddNbGroup(QStringLiteral("C:\\Src\\App.dpr"), g, paths);
    // An .NBR file is followed to the project it names: the member gets App.dpr as Filename and
    // App as name, but keeps PE_NBR as its kind.
    const auto viaInfo = m_model.AddNbGroup(QStringLiteral("C:\\Nbr\\App.NBR"), g, paths);
    // An info file whose project is missing gives an error and adds no member.
    const auto missing = m_model.AddNbGroup(QStringLiteral("C:\\Nbr\\Gone.NBR"), g, paths);
    // Any other extension still adds a member, with an empty Filename and PE_NONE.
    const auto other = m_model.AddNbGroup(QStringLiteral("C:\\Src\\notes.txt"), g, paths);
    // Without a target group the add fails with an error.
    const auto noGroup = m_model.AddNbGroup(QStringLiteral("C:\\Src\\App.dpr"), NbGroupModel::NoNode, paths);

    EXPECT_TRUE(program.Error.isEmpty());
    EXPECT_EQ(m_model.Node(viaInfo.Member)->Filename, QStringLiteral("C:\\Src\\App.dpr"));
    EXPECT_EQ(m_model.Node(viaInfo.Member)->PROEXT, PE_NBR); // the kind of what was added
    EXPECT_EQ(m_model.Node(viaInfo.Member)->NbName, QStringLiteral("App"));
    EXPECT_EQ(missing.Error, QStringLiteral(u"Delphi 工程文件不存在."));
    EXPECT_EQ(missing.Member, NbGroupModel::NoNode);
    EXPECT_EQ(m_model.Node(other.Member)->Filename, QString());
    EXPECT_EQ(m_model.Node(other.Member)->PROEXT, PE_NONE);
    EXPECT_FALSE(noGroup.Error.isEmpty());
    // Three members: the program, the info file and the text file; the missing project and the
    // groupless add added nothing.
    EXPECT_EQ(m_model.MemberIds(g).size(), 3);
}

} // namespace
