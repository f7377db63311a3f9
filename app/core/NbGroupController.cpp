/*
 * Drives the group window's tree of groups and members. It keeps the selected group or member by
 * id, asks the main window to close or open projects through its signals, and loads, saves, edits
 * and removes groups through the model and the group-file codec. Every command that changes a
 * group's members, or creates a group, records that group's id in m_changed. A save drops the id
 * from that set again. CloseQuery reads the set when the program is about to close and offers to
 * save those groups one by one.
 */
#include "app/core/NbGroupController.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/FileDialogs.h"
#include "app/core/MainState.h"
#include "app/core/NbGroupFile.h"
#include "app/core/ProjectKind.h"
#include "app/core/ProjectOpener.h"
#include "app/core/SoundPlayer.h"
#include "toolchain/TkvDelphiTool.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The search-path slots in order: 32-bit, 64-bit and OS X. This matches the order of searchPathsOf
// and the build options' indexes 0 to 2.
constexpr int kPlatforms = 3;

QStringList searchPathsOf(const TNbGroupNode &group)
{
    return {group.DefaultSearchPath32, group.DefaultSearchPath64, group.DefaultSearchPathOsx};
}

} // namespace

const QString NbGroupController::GroupFileFilter = QStringLiteral("( NBGROUP FILE )|*.nbgroup");

NbGroupController::NbGroupController(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

QString NbGroupController::SelectedGroupName() const
{
    const TNbGroupNode *group = m_model.Node(m_selectedGroup);
    return group ? group->NbName : QString();
}

std::optional<NbGroup> NbGroupController::SelectedGroup() const
{
    return m_model.Snapshot(m_selectedGroup);
}

void NbGroupController::GroupTreeChange(NodeId Node)
{
    // Both selections are cleared first, so that afterwards at most one of them names a node: the
    // group or the member, never both.
    m_selectedGroup = NbGroupModel::NoNode;
    m_selectedProject = NbGroupModel::NoNode;
    const TNbGroupNode *node = m_model.Node(Node);
    if (!node) {
        emit selectionChanged();
        return;
    }
    // A copy: what the main window does next must not hold on to the tree's node.
    const TNbGroupNode data = *node;
    // For a group, the path bar is updated first. The main window then closes its project before
    // the group's platform and search paths are applied. For a member, the main window is asked to
    // open the member's file.
    if (data.Classify == Nc_Group) {
        m_selectedGroup = Node;
        emit selectionChanged();
        emit closeProjectRequested();
        ApplyGroup(data);
    } else {
        m_selectedProject = Node;
        emit selectionChanged();
        emit openProjectRequested(data.Filename);
    }
}

// The group's platform where the selected version offers more than Win32, and
// its search paths, each empty one replaced by the default.
void NbGroupController::ApplyGroup(const TNbGroupNode &Group)
{
    MainState &state = m_ctx.Main();
    const TkvDelphiTool *tool = state.SelectedTool();
    int platform = Group.DelphiPlatForm;
    // The stored platform is kept only when a tool is selected, that tool offers more than Win32,
    // and the index is within the main window's platform list. For example, a stored 2 with a
    // Win32-only tool becomes 0.
    if (!tool || !MainState::OffersAllPlatforms(*tool) || platform >= state.Platforms().size())
        platform = 0;
    state.SetPlatformIndex(platform);
    const QStringList paths = searchPathsOf(Group);
    for (int p = 0; p < kPlatforms; ++p)
        m_ctx.Build().SetSearchPath(p, paths.at(p).isEmpty() ? m_ctx.Settings().DefaultSearchPath(p) : paths.at(p));
}

void NbGroupController::OpenNbGroup()
{
    m_ctx.PlaySound(SoundPlayer::Click);
    FileDialogRequest request;
    request.Filter = GroupFileFilter;
    request.InitialDir = m_ctx.Paths().nbGroupDir();
    const QString file = m_ctx.Dialogs().OpenFile(request);
    if (!file.isEmpty())
        LoadGroupFile(file);
}

bool NbGroupController::LoadGroupFile(const QString &FileName)
{
    const NbGroupFile::LoadResult result = NbGroupFile::LoadGroupFile(m_ctx.WindowsPath(FileName), m_ctx.Mapper());
    // Only a successfully loaded group is added to the tree. The group is not marked as changed,
    // because it matches its file. A missing file and a file with no group add nothing and show no
    // message.
    switch (result.Status) {
    case NbGroupFile::LoadStatus::Loaded:
        m_model.AppendGroup(result.Group);
        return true;
    case NbGroupFile::LoadStatus::Failed:
        m_ctx.SoundMessageDlg(result.Error, mtError, mbOKOnly);
        return false;
    case NbGroupFile::LoadStatus::Missing:
    case NbGroupFile::LoadStatus::NoGroup:
        break;
    }
    return false;
}

FileDialogRequest NbGroupController::SaveRequest() const
{
    FileDialogRequest request;
    request.Filter = GroupFileFilter;
    request.DefaultExt = QStringLiteral(".nbgroup");
    request.InitialDir = m_ctx.Paths().nbrDir();
    return request;
}

void NbGroupController::SaveNbGroup()
{
    // A member may be selected while m_selectedGroup is NoNode. In that case saving is refused,
    // because only a group node can be saved.
    if (!m_model.IsGroup(m_selectedGroup)) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"请选择一个组项目."), mtError, mbOKOnly);
        return;
    }
    m_ctx.PlaySound(SoundPlayer::Click);
    const bool withSearchPaths =
        m_ctx.SoundMessageDlg(QStringLiteral(u"是否写入当前搜索路径?'"), mtConfirmation, mbYesNo) == mrYes;
    // The id is taken before the save dialog opens, so the file receives the group that was
    // selected when the user was asked about search paths.
    const NodeId group = m_selectedGroup;
    const QString file = m_ctx.Dialogs().SaveFile(SaveRequest());
    if (!file.isEmpty())
        SaveGroupFile(file, group, withSearchPaths);
}

bool NbGroupController::SaveGroupFile(const QString &FileName, NodeId Group, bool WithSearchPaths)
{
    const BuildOptions &build = m_ctx.Build();
    // The platform and search paths saved here are the main window's current ones, not the ones
    // the group node stores.
    return WriteGroup(FileName, Group, m_ctx.Main().PlatformIndex(), WithSearchPaths,
                      {build.SearchPath(0), build.SearchPath(1), build.SearchPath(2)});
}

bool NbGroupController::WriteGroup(const QString &FileName, NodeId Group, int PlatformIndex, bool WithSearchPaths,
                                   const QStringList &SearchPaths)
{
    // A group removed since the id was taken yields no snapshot, and nothing is written.
    const std::optional<NbGroup> group = m_model.Snapshot(Group);
    if (!group)
        return false;
    NbGroupFile::SaveOptions options;
    options.PlatformIndex = PlatformIndex;
    options.WithSearchPaths = WithSearchPaths;
    options.SearchPath32 = SearchPaths.value(0);
    options.SearchPath64 = SearchPaths.value(1);
    options.SearchPathOsx = SearchPaths.value(2);
    QString error;
    if (!NbGroupFile::SaveGroupFile(m_ctx.WindowsPath(FileName), *group, options, m_ctx.Mapper(), &error)) {
        m_ctx.SoundMessageDlg(error, mtError, mbOKOnly);
        return false;
    }
    // Only a successful write clears the changed mark. After a failed write, the group is still
    // offered for saving at close.
    m_changed.remove(Group);
    return true;
}

void NbGroupController::NewNbGroup()
{
    m_ctx.PlaySound(SoundPlayer::Click);
    QString name;
    if (m_ctx.Prompts().InputQuery(QStringLiteral(u"请输入."), QStringLiteral(u"输入工程组名称: "), name)
        && !name.isEmpty())
        m_changed.insert(m_model.NewGroup(name));
}

void NbGroupController::AddProject()
{
    if (!m_model.IsGroup(m_selectedGroup)) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"选中一个组项目,或者新建一个组项目."), mtError, mbOKOnly);
        return;
    }
    m_ctx.PlaySound(SoundPlayer::Click);
    // The main window's open dialog, choosing several files.
    for (const QString &file : m_ctx.Dialogs().OpenFiles(ProjectOpener(m_ctx).OpenRequest()))
        AddNbGroup(file);
}

void NbGroupController::AddNbGroup(const QString &Filename)
{
    const NbGroupModel::AddResult added =
        m_model.AddNbGroup(m_ctx.WindowsPath(Filename), m_selectedGroup, m_ctx.Mapper());
    // The model reports failure as Member == NoNode together with a message. The group is marked
    // as changed only when a member was actually added.
    if (added.Member == NbGroupModel::NoNode)
        m_ctx.SoundMessageDlg(added.Error, mtError, mbOKOnly);
    else
        m_changed.insert(m_selectedGroup);
}

void NbGroupController::DeleteProject()
{
    // The group is looked up before the removal, because RemoveMember drops the member-to-group
    // entry and GroupOf would then return NoNode.
    const NodeId group = m_model.GroupOf(m_selectedProject);
    if (m_model.RemoveMember(m_selectedProject))
        m_changed.insert(group);
    ForgetRemovedSelection();
}

void NbGroupController::ClearProject()
{
    // An already empty group is left unmarked, so clearing it does not make CloseQuery ask about
    // it.
    if (!m_model.MemberIds(m_selectedGroup).isEmpty()) {
        m_model.ClearMembers(m_selectedGroup);
        m_changed.insert(m_selectedGroup);
    }
}

void NbGroupController::DeleteNbGroup()
{
    m_model.RemoveGroup(m_selectedGroup);
    // The changed mark is dropped while m_selectedGroup still holds the id. ForgetRemovedSelection
    // clears that id just after.
    m_changed.remove(m_selectedGroup);
    ForgetRemovedSelection();
}

void NbGroupController::ClearNbGroup()
{
    m_model.Clear();
    m_changed.clear();
    ForgetRemovedSelection();
}

void NbGroupController::ForgetRemovedSelection()
{
    // A NoNode selection is never counted as gone. Because of that, selectionChanged is emitted
    // only when a delete really removed the selected node.
    const bool groupGone = m_selectedGroup != NbGroupModel::NoNode && !m_model.Node(m_selectedGroup);
    const bool projectGone = m_selectedProject != NbGroupModel::NoNode && !m_model.Node(m_selectedProject);
    if (groupGone)
        m_selectedGroup = NbGroupModel::NoNode;
    if (projectGone)
        m_selectedProject = NbGroupModel::NoNode;
    if (groupGone || projectGone)
        emit selectionChanged();
}

void NbGroupController::ReceiveFile(const QString &Filename)
{
    // The suffix is compared without regard to case, so "X.NBGROUP" is loaded as a group file too.
    // Any other file is added only when a group is selected and its kind is known. Otherwise it is
    // ignored without a message.
    if (QFileInfo(Filename).suffix().toLower() == QLatin1String("nbgroup")) {
        LoadGroupFile(Filename);
        return;
    }
    if (m_model.IsGroup(m_selectedGroup) && ProjectKindOfPath(Filename) != PE_NONE)
        AddNbGroup(Filename);
}

QList<NbGroupController::NodeId> NbGroupController::ChangedGroups() const
{
    QList<NodeId> changed;
    // The ids are walked in tree order, because a QSet has no order of its own. Walking the tree
    // also skips any id whose group no longer exists.
    for (NodeId group : m_model.GroupIds()) {
        if (m_changed.contains(group))
            changed << group;
    }
    return changed;
}

bool NbGroupController::CloseQuery()
{
    const QList<NodeId> changed = ChangedGroups();
    if (changed.isEmpty())
        return true;
    QStringList names;
    for (NodeId group : changed)
        names << QStringLiteral("\"%1\"").arg(m_model.Node(group)->NbName);
    const QString question =
        QStringLiteral(u"以下工程组已修改, 尚未保存: %1.\r\n关闭前是否保存?").arg(names.join(QStringLiteral(", ")));
    // Yes, No and Cancel are the three answers. Any answer other than Yes or No, such as Cancel or
    // closing the box, keeps the program open.
    switch (m_ctx.SoundMessageDlg(question, mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrNo:
        return true;
    case mrYes:
        break;
    default:
        return false;
    }
    // The saves stop at the first cancelled or failed group. Groups saved before that point are
    // already cleared from m_changed.
    for (NodeId group : changed) {
        if (!SaveOnClose(group))
            return false;
    }
    return true;
}

// Saves a group as the tree holds it: its own platform and search paths. A
// cancelled dialog or a failed save keeps the program open, so nothing is lost.
bool NbGroupController::SaveOnClose(NodeId Group)
{
    // A copy, so the node's values stay usable even if the tree changes while the save dialog is
    // open.
    const TNbGroupNode group = *m_model.Node(Group);
    FileDialogRequest request = SaveRequest();
    request.Title = QStringLiteral(u"保存工程组 \"%1\"").arg(group.NbName);
    // The dialog starts at the file the group was loaded from, turned from a Windows path into a
    // host path. A new group has no file name to start from.
    if (!group.Filename.isEmpty())
        request.FileName = m_ctx.HostPath(group.Filename);
    const QString file = m_ctx.Dialogs().SaveFile(request);
    if (file.isEmpty())
        return false;
    const QStringList paths = searchPathsOf(group);
    // Search paths are written when at least one stored path is non-empty. All three are then
    // written, including the empty ones.
    const bool withPaths = std::any_of(paths.begin(), paths.end(), [](const QString &p) { return !p.isEmpty(); });
    // A stored platform beyond dpOsx is written as -1, meaning no platform.
    const int platform = group.DelphiPlatForm <= dpOsx ? int(group.DelphiPlatForm) : -1;
    return WriteGroup(file, Group, platform, withPaths, paths);
}
