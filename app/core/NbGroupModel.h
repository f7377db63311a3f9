#pragma once

#include "app/core/NbGroup.h"
#include "platform/WinePathMapper.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <optional>

// The project groups of the group window: a two-level tree, groups at the top
// and their member projects below them, with the nodes' data.
//
// Every node has an id that stays the same while the node exists and is never
// given to another node, so the window can remember its selected group and
// member by id: once the node is removed, the id finds nothing. The ids are
// the indexes' internal ids. A view sits on the model directly; it shows the
// node's NbName, and a proxy of the window's adds the icons.
//
// UI thread only. A run works on a Snapshot of its group.
class NbGroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using NodeId = quintptr;
    static constexpr NodeId NoNode = 0;

    // The node's id, for data().
    static constexpr int NodeIdRole = Qt::UserRole + 1;

    explicit NbGroupModel(QObject *parent = nullptr);
    ~NbGroupModel() override;

    // --- the tree ---------------------------------------------------------------
    int GroupCount() const { return int(m_groups.size()); }
    QList<NodeId> GroupIds() const;
    QList<NodeId> MemberIds(NodeId Group) const;

    // Null for an id that names no node (any more).
    const TNbGroupNode *Node(NodeId Id) const;
    bool IsGroup(NodeId Id) const;
    // The group a member belongs to; NoNode for a group or an unknown id.
    NodeId GroupOf(NodeId Member) const;

    QModelIndex IndexOf(NodeId Id) const;
    static NodeId IdOf(const QModelIndex &Index) { return Index.isValid() ? Index.internalId() : NoNode; }

    // --- changes ----------------------------------------------------------------
    // Appends a group with its members as a new top-level node.
    NodeId AppendGroup(const NbGroup &Group);
    // A new empty group with this name, platform 0, no paths, no file.
    NodeId NewGroup(const QString &Name);
    // Appends a member to a group; NoNode when Group is no group.
    NodeId AddMember(NodeId Group, const TNbGroupNode &Member);

    struct AddResult
    {
        NodeId Member = NoNode;
        QString Error; // why nothing was added, for the window's error box
    };
    // Adds one project file to a group: a .dpr or .dpk as itself, a project-info
    // file as the project it names ("Delphi 工程文件不存在." when that project
    // is missing), any other file as a member without path. The member keeps
    // the kind of the file that was added.
    AddResult AddNbGroup(const QString &Filename, NodeId Group, const WinePathMapper &Paths = WinePathMapper());

    bool RemoveGroup(NodeId Group);
    bool RemoveMember(NodeId Member);
    void ClearMembers(NodeId Group);
    void Clear();

    // The group and its members as plain values, for a run or a save.
    std::optional<NbGroup> Snapshot(NodeId Group) const;

    // --- QAbstractItemModel -----------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct MemberRow
    {
        NodeId Id;
        TNbGroupNode Node;
    };
    struct GroupRow
    {
        NodeId Id;
        TNbGroupNode Node;
        QList<MemberRow> Members;
    };

    int groupRow(NodeId Id) const;
    // The group row and member row of a member id; false when it names none.
    bool memberPosition(NodeId Id, int &group, int &member) const;
    NodeId nextId() { return ++m_lastId; }
    void forgetMembers(const GroupRow &Group);

    QList<GroupRow> m_groups;
    QHash<NodeId, NodeId> m_memberGroup; // member id -> its group's id
    NodeId m_lastId = NoNode;
};
