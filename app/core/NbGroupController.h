#pragma once

#include "app/core/NbGroup.h"
#include "app/core/NbGroupModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppContext;
struct FileDialogRequest;

// What the group window does, without its widgets: the tree of groups, the
// selected group and member, the commands of its toolbar and popup menu, the
// files dropped on it, and the question at close about groups not saved.
//
// Selecting a group prepares the main window for a group run (platform and
// search paths); selecting a member opens it there. What belongs to the main
// window's project (closing it, opening a member) is asked for through the
// signals, which the windows connect.
//
// Paths the user picks or drops are host paths; the tree and the group files
// hold Windows paths of the prefix. UI thread only.
class NbGroupController : public QObject
{
    Q_OBJECT

public:
    using NodeId = NbGroupModel::NodeId;

    static const QString GroupFileFilter; // "( NBGROUP FILE )|*.nbgroup"

    explicit NbGroupController(AppContext &ctx, QObject *parent = nullptr);

    NbGroupModel &Model() { return m_model; }
    const NbGroupModel &Model() const { return m_model; }

    // Set only by GroupTreeChange; NoNode when none, or once the node is gone.
    NodeId SelectedGroupNode() const { return m_selectedGroup; }
    NodeId SelectedProjectNode() const { return m_selectedProject; }
    // The selected group's name, as the path bar's second item shows it.
    QString SelectedGroupName() const;
    // The selected group and its members as they are now: what a run builds,
    // whatever happens to the tree while it runs. Empty when none is selected.
    std::optional<NbGroup> SelectedGroup() const;

    // The tree's selection changed to Node (NoNode: nothing selected).
    void GroupTreeChange(NodeId Node);

    // --- commands -------------------------------------------------------------
    void OpenNbGroup();   // 打开工程组
    void SaveNbGroup();   // 保存组项目
    void NewNbGroup();    // 新建工程组
    void AddProject();    // 添加工程
    void DeleteProject(); // 删除工程
    void ClearProject();  // 清空组内工程
    void DeleteNbGroup(); // 删除工程组
    void ClearNbGroup();  // 清空所有
    // A file dropped on the tree: a group file is loaded, a project file is
    // added to the selected group, anything else is left alone.
    void ReceiveFile(const QString &Filename);

    // Appends the group of a group file (host or Windows path); a file that
    // cannot be read is reported and adds nothing.
    bool LoadGroupFile(const QString &FileName);
    // Writes one group with the main window's platform and, when asked, the
    // build options' search paths; a failure is reported.
    bool SaveGroupFile(const QString &FileName, NodeId Group, bool WithSearchPaths);
    // Adds one project file (host or Windows path) to the selected group.
    void AddNbGroup(const QString &Filename);

    // --- closing --------------------------------------------------------------
    // Groups made or changed since they were last loaded or saved, in tree order.
    QList<NodeId> ChangedGroups() const;
    // Asks once whether to save the changed groups: Yes saves each through the
    // save dialog, No drops them, Cancel keeps the program open. True when the
    // program may close (also when nothing changed).
    bool CloseQuery();

signals:
    // The selected group or member changed (the path bar follows).
    void selectionChanged();
    // A group was selected: the main window closes its project first.
    void closeProjectRequested();
    // A member was selected: the main window opens it.
    void openProjectRequested(const QString &Filename);

private:
    FileDialogRequest SaveRequest() const;
    bool SaveOnClose(NodeId Group);
    bool WriteGroup(const QString &FileName, NodeId Group, int PlatformIndex, bool WithSearchPaths,
                    const QStringList &SearchPaths);
    void ApplyGroup(const TNbGroupNode &Group);
    // Drops a selection whose node a delete removed.
    void ForgetRemovedSelection();

    AppContext &m_ctx;
    NbGroupModel m_model;
    NodeId m_selectedGroup = NbGroupModel::NoNode;
    NodeId m_selectedProject = NbGroupModel::NoNode;
    QSet<NodeId> m_changed;
};
