/*
 * Holds a two-level Qt item model: group rows at the top and member rows under each group. Every
 * node has an id drawn from a counter that only increases. Each index uses its node's id as its
 * internal id. A member id is tied to its group through a hash, and a node is found by searching
 * for its id. Every change is wrapped in the matching begin/end notifications. The hash is kept in
 * step with the rows, so a removed node's id then resolves to nothing.
 */
#include "app/core/NbGroupModel.h"

#include "app/core/ProjectInfoFields.h"
#include "app/core/ProjectInfoFile.h"

NbGroupModel::NbGroupModel(QObject *parent) : QAbstractItemModel(parent) {}

NbGroupModel::~NbGroupModel() = default;

// This is a linear search over the groups. It returns -1 for a member id, for NoNode, or for an id
// that has been removed.
int NbGroupModel::groupRow(NodeId Id) const
{
    for (int row = 0; row < m_groups.size(); ++row) {
        if (m_groups.at(row).Id == Id)
            return row;
    }
    return -1;
}

bool NbGroupModel::memberPosition(NodeId Id, int &group, int &member) const
{
    // The hash gives the member's group. The member's row is then found by scanning that group's
    // members.
    group = groupRow(m_memberGroup.value(Id, NoNode));
    if (group < 0)
        return false;
    const QList<MemberRow> &members = m_groups.at(group).Members;
    for (member = 0; member < members.size(); ++member) {
        if (members.at(member).Id == Id)
            return true;
    }
    return false;
}

void NbGroupModel::forgetMembers(const GroupRow &Group)
{
    for (const MemberRow &member : Group.Members)
        m_memberGroup.remove(member.Id);
}

QList<NbGroupModel::NodeId> NbGroupModel::GroupIds() const
{
    QList<NodeId> ids;
    for (const GroupRow &group : m_groups)
        ids.append(group.Id);
    return ids;
}

QList<NbGroupModel::NodeId> NbGroupModel::MemberIds(NodeId Group) const
{
    QList<NodeId> ids;
    const int row = groupRow(Group);
    if (row >= 0) {
        for (const MemberRow &member : m_groups.at(row).Members)
            ids.append(member.Id);
    }
    return ids;
}

const TNbGroupNode *NbGroupModel::Node(NodeId Id) const
{
    // Group ids are checked first. Because group and member ids come from one counter, an id can
    // never name both kinds of node.
    const int row = groupRow(Id);
    if (row >= 0)
        return &m_groups.at(row).Node;
    int group = 0;
    int member = 0;
    if (memberPosition(Id, group, member))
        return &m_groups.at(group).Members.at(member).Node;
    return nullptr;
}

bool NbGroupModel::IsGroup(NodeId Id) const
{
    return Id != NoNode && groupRow(Id) >= 0;
}

NbGroupModel::NodeId NbGroupModel::GroupOf(NodeId Member) const
{
    return m_memberGroup.value(Member, NoNode);
}

QModelIndex NbGroupModel::IndexOf(NodeId Id) const
{
    const int row = groupRow(Id);
    if (row >= 0)
        return createIndex(row, 0, Id);
    int group = 0;
    int member = 0;
    // For a member, the row is its position within its own group, not within the whole tree.
    if (memberPosition(Id, group, member))
        return createIndex(member, 0, Id);
    return QModelIndex();
}

NbGroupModel::NodeId NbGroupModel::AppendGroup(const NbGroup &Group)
{
    // The group and all its members get fresh ids before the row is inserted, so the members
    // arrive with the single top-level row that is inserted. Classify is forced to group or
    // member, whatever the input held.
    GroupRow row{nextId(), Group.Group, {}};
    row.Node.Classify = Nc_Group;
    row.Members.reserve(Group.Members.size());
    for (const TNbGroupNode &member : Group.Members) {
        row.Members.append(MemberRow{nextId(), member});
        row.Members.last().Node.Classify = Nc_Member;
        m_memberGroup.insert(row.Members.last().Id, row.Id);
    }
    const int at = int(m_groups.size());
    beginInsertRows(QModelIndex(), at, at);
    m_groups.append(row);
    endInsertRows();
    return row.Id;
}

NbGroupModel::NodeId NbGroupModel::NewGroup(const QString &Name)
{
    return AppendGroup(NbGroup{TNbGroupNode::Group(Name), {}});
}

NbGroupModel::NodeId NbGroupModel::AddMember(NodeId Group, const TNbGroupNode &Member)
{
    const int row = groupRow(Group);
    if (row < 0)
        return NoNode;
    QList<MemberRow> &members = m_groups[row].Members;
    const int at = int(members.size());
    const NodeId id = nextId();
    // The begin notification comes before the append, as the view requires. The member's parent
    // index is the group row.
    beginInsertRows(createIndex(row, 0, Group), at, at);
    members.append(MemberRow{id, Member});
    members.last().Node.Classify = Nc_Member;
    m_memberGroup.insert(id, Group);
    endInsertRows();
    return id;
}

NbGroupModel::AddResult NbGroupModel::AddNbGroup(const QString &Filename, NodeId Group, const WinePathMapper &Paths)
{
    AddResult result;
    if (!IsGroup(Group)) {
        result.Error = QStringLiteral("选中一个组项目,或者新建一个组项目.");
        return result;
    }
    const TPROEXT kind = ProjectKindOfPath(Filename);
    QString path;
    // A project-info file is added as the Delphi project it names, and it is refused when that
    // project does not exist. Any other unknown kind is added with an empty path.
    if (kind == PE_NBR) {
        TNbrProjectInfo info;
        ReadProjectInfo(Filename, info, Paths);
        path = ProjectInfoFields::fromRecord(info).ProjectPath;
        if (!Paths.fileExists(path)) {
            result.Error = QStringLiteral("Delphi 工程文件不存在.");
            return result;
        }
    } else if (kind == PE_DPR || kind == PE_DPK) {
        path = Filename;
    }
    result.Member = AddMember(Group, TNbGroupNode::Member(path, kind));
    return result;
}

bool NbGroupModel::RemoveGroup(NodeId Group)
{
    const int row = groupRow(Group);
    if (row < 0)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    // The members' hash entries are removed together with the row, so GroupOf and Node return
    // nothing for those ids from then on.
    forgetMembers(m_groups.at(row));
    m_groups.removeAt(row);
    endRemoveRows();
    return true;
}

bool NbGroupModel::RemoveMember(NodeId Member)
{
    int group = 0;
    int member = 0;
    if (!memberPosition(Member, group, member))
        return false;
    beginRemoveRows(createIndex(group, 0, m_groups.at(group).Id), member, member);
    m_groups[group].Members.removeAt(member);
    m_memberGroup.remove(Member);
    endRemoveRows();
    return true;
}

void NbGroupModel::ClearMembers(NodeId Group)
{
    const int row = groupRow(Group);
    // An empty group is returned early, because a remove range from 0 to -1 is not a valid range.
    if (row < 0 || m_groups.at(row).Members.isEmpty())
        return;
    beginRemoveRows(createIndex(row, 0, Group), 0, int(m_groups.at(row).Members.size()) - 1);
    forgetMembers(m_groups.at(row));
    m_groups[row].Members.clear();
    endRemoveRows();
}

void NbGroupModel::Clear()
{
    // A full reset replaces per-row notifications, since every row goes at once.
    beginResetModel();
    m_groups.clear();
    m_memberGroup.clear();
    endResetModel();
}

std::optional<NbGroup> NbGroupModel::Snapshot(NodeId Group) const
{
    const int row = groupRow(Group);
    if (row < 0)
        return std::nullopt;
    // These are copies, so a run or a save is not affected by later edits to the tree.
    NbGroup copy{m_groups.at(row).Node, {}};
    copy.Members.reserve(m_groups.at(row).Members.size());
    for (const MemberRow &member : m_groups.at(row).Members)
        copy.Members.append(member.Node);
    return copy;
}

QModelIndex NbGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, 0, m_groups.at(row).Id) : QModelIndex();
    // A child index is resolved through its parent's id. An index from a member row, or a stale
    // index, has no group row and so gives no children.
    const int group = groupRow(IdOf(parent));
    if (group < 0 || row >= m_groups.at(group).Members.size())
        return QModelIndex();
    return createIndex(row, 0, m_groups.at(group).Members.at(row).Id);
}

QModelIndex NbGroupModel::parent(const QModelIndex &child) const
{
    // A group's id has no entry in the member hash, so a group resolves to the invisible root. A
    // member resolves to its group's row.
    const NodeId group = GroupOf(IdOf(child));
    if (group == NoNode)
        return QModelIndex();
    return createIndex(groupRow(group), 0, group);
}

int NbGroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.column() != 0)
        return 0;
    const int group = groupRow(IdOf(parent));
    return group < 0 ? 0 : int(m_groups.at(group).Members.size());
}

int NbGroupModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant NbGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != NodeIdRole))
        return QVariant();
    // NodeIdRole returns the id for any valid index. The display role below returns the node's
    // NbName.
    if (role == NodeIdRole)
        return QVariant::fromValue(IdOf(index));
    const NodeId group = GroupOf(IdOf(index));
    // For a member, the group row is looked up first, and the member is then taken by the index's
    // row. For a group, the row is looked up by its own id.
    const int row = groupRow(group == NoNode ? IdOf(index) : group);
    if (row < 0)
        return QVariant();
    if (group == NoNode)
        return m_groups.at(row).Node.NbName;
    const QList<MemberRow> &members = m_groups.at(row).Members;
    return index.row() < members.size() ? QVariant(members.at(index.row()).Node.NbName) : QVariant();
}
