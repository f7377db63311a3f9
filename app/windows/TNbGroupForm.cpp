/*
 * Builds the project-group tool window from two tables of commands, a tree over the controller's
 * model, a path bar and a popup menu. Each toolbar button and menu item is wired straight to an
 * NbGroupController member. The controller's signals come back out: a selection change refreshes
 * the path bar, and open or close requests reach the main window. Moves are watched so the window
 * returns to DockedPosition, with at most kMaxReturns deferred returns in a row.
 */
#include "app/windows/TNbGroupForm.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/windows/FormFont.h"
#include "app/windows/GetFileIcon.h"
#include "app/windows/NbGroupTreeDelegate.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TMenuController.h"
#include "app/windows/ToolbarIcons.h"
#include "components/TkvDfmFileStorage.h"
#include "components/TkvRecDrag.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMoveEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Moves back beside the main window in a row before the window is left where
// the window manager put it.
constexpr int kMaxReturns = 3;

using Command = void (NbGroupController::*)();

// One toolbar button: the object name of its widget (its action gets the same name plus "Action"),
// its picture, its tooltip and the controller command a click calls.
struct ToolButtonRow
{
    const char *name;
    ToolbarIcons::SmallPicture picture;
    const char16_t *hint;
    Command command;
};

// In the toolbar's order, each followed by a spacer.
const ToolButtonRow kToolButtons[] = {
    {"Btn_OpenNbGroup", ToolbarIcons::OpenGroup, u"打开工程组保存文件.", &NbGroupController::OpenNbGroup},
    {"Btn_SaveNbGroup", ToolbarIcons::SaveGroup, u"保存工程组文件.", &NbGroupController::SaveNbGroup},
    {"Btn_NewNbGroup", ToolbarIcons::NewGroup, u"新建工程组.", &NbGroupController::NewNbGroup},
    {"Btn_AddProject", ToolbarIcons::AddProject, u"添加工程.", &NbGroupController::AddProject},
    {"Btn_DeleteNbGroup", ToolbarIcons::DeleteGroup, u"删除工程组.", &NbGroupController::DeleteNbGroup},
    {"Btn_ClearNbGroup", ToolbarIcons::ClearGroups, u"清空所有.", &NbGroupController::ClearNbGroup},
};

struct MenuRow
{
    const char *name;
    const char16_t *caption;
    Command command;
};

// The popup menu's commands in menu order; unlike the toolbar it also offers DeleteProject and
// ClearProject.
const MenuRow kMenuItems[] = {
    {"OpenNbGroup1", u"打开工程组", &NbGroupController::OpenNbGroup},
    {"SaveNbGroup1", u"保存组项目", &NbGroupController::SaveNbGroup},
    {"NewNbGroup1", u"新建工程组", &NbGroupController::NewNbGroup},
    {"AddProject1", u"添加工程", &NbGroupController::AddProject},
    {"DeleteProject1", u"删除工程", &NbGroupController::DeleteProject},
    {"ClearProject1", u"清空组内工程", &NbGroupController::ClearProject},
    {"DeleteNbGroup1", u"删除工程组", &NbGroupController::DeleteNbGroup},
    {"ClearNbGroup1", u"清空所有", &NbGroupController::ClearNbGroup},
};

} // namespace

TNbGroupForm::TNbGroupForm(AppContext &ctx, TMainForm &MainForm)
    : QWidget(&MainForm, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_mainForm(MainForm), m_controller(ctx)
{
    setObjectName(QStringLiteral("NbGroupForm"));
    setWindowTitle(QStringLiteral(u"工程组"));
    setFont(FormFont());
    // The fixed size, together with the fixed-size window hint above, leaves the user nothing to
    // resize.
    setFixedSize(ClientWidth, ClientHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The builders must run before the layout adds their widgets, and BuildPopupMenu after
    // BuildTree, because it connects to GroupTree's context-menu signal.
    BuildToolbar();
    BuildTree();
    BuildPathBar();
    layout->addWidget(Toolbar);
    layout->addWidget(GroupTree, 1);
    layout->addWidget(PathBar);
    BuildPopupMenu();

    connect(&m_controller, &NbGroupController::selectionChanged, this, &TNbGroupForm::ShowSelection);
    connect(&m_controller, &NbGroupController::closeProjectRequested, &m_mainForm, &TMainForm::CloseProject1Click);
    connect(&m_controller, &NbGroupController::openProjectRequested, &m_mainForm,
            [this](const QString &Filename) { m_mainForm.OpenProject(Filename, false); });
}

TNbGroupForm::~TNbGroupForm() = default;

void TNbGroupForm::BuildToolbar()
{
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(16, 16));
    Toolbar->toggleViewAction()->setVisible(false);
    for (const ToolButtonRow &row : kToolButtons) {
        const QString hint = QString::fromUtf16(row.hint);
        QAction *action = Toolbar->addAction(ToolbarIcons::SmallIcon(row.picture), hint);
        action->setObjectName(QLatin1String(row.name) + QStringLiteral("Action"));
        action->setToolTip(hint);
        // The button widget gets the bare table name and the action that name plus "Action", so
        // both can be found by object name.
        Toolbar->widgetForAction(action)->setObjectName(QLatin1String(row.name));
        connect(action, &QAction::triggered, &m_controller, row.command);
        Toolbar->addSeparator();
    }
}

void TNbGroupForm::BuildTree()
{
    GroupTree = new QTreeView(this);
    GroupTree->setObjectName(QStringLiteral("GroupTree"));
    GroupTree->setHeaderHidden(true);
    GroupTree->setSelectionMode(QAbstractItemView::SingleSelection);
    GroupTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    GroupTree->setAllColumnsShowFocus(true);
    GroupTree->setUniformRowHeights(true);
    GroupTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GroupTree->setContextMenuPolicy(Qt::CustomContextMenu);
    GroupTree->setModel(&m_controller.Model());
    // The first stored file of the main window, its "Group.ico", gives the group icon handed to
    // the delegate, along with a callback that looks up each file's small shell icon.
    const QIcon groupIcon = m_mainForm.kvDfmFileStorage().Items().Items(0).GetIcon();
    GroupTree->setItemDelegate(new NbGroupTreeDelegate(
        m_controller.Model(), groupIcon,
        [this](const QString &file) { return GetFileIcon(m_ctx.HostPath(file), SHGFI_SMALLICON); }, GroupTree));
    connect(GroupTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TNbGroupForm::GroupTreeChange);
    // A new member shows under its open group.
    connect(&m_controller.Model(), &QAbstractItemModel::rowsInserted, GroupTree,
            [this](const QModelIndex &parent) {
                // Rows added at the top level (invalid parent) change nothing; only a group that
                // receives a row is expanded.
                if (parent.isValid())
                    GroupTree->expand(parent);
            });

    kvRecDrag = new TkvRecDrag(this);
    kvRecDrag->setObjectName(QStringLiteral("kvRecDrag"));
    kvRecDrag->SetControl(GroupTree);
    // Files dropped on the tree are passed by name to the controller.
    kvRecDrag->SetOnReceiveFile([this](const QString &Filename) { m_controller.ReceiveFile(Filename); });
}

void TNbGroupForm::BuildPathBar()
{
    PathBar = new QWidget(this);
    PathBar->setObjectName(QStringLiteral("PathBar"));
    PathBar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(PathBar);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(6);
    PathBarItem1 = new QLabel(QStringLiteral(u"项目"), PathBar);
    PathBarItem1->setObjectName(QStringLiteral("PathBarItem1"));
    auto *separator = new QLabel(QStringLiteral(">"), PathBar);
    separator->setObjectName(QStringLiteral("PathBarSeparator"));
    PathBarItem2 = new QLabel(PathBar);
    PathBarItem2->setObjectName(QStringLiteral("PathBarItem2"));
    PathBarItem2->setTextFormat(Qt::PlainText);
    row->addWidget(PathBarItem1);
    row->addWidget(separator);
    row->addWidget(PathBarItem2, 1);
}

void TNbGroupForm::BuildPopupMenu()
{
    PM_GroupTree = new QMenu(this);
    PM_GroupTree->setObjectName(QStringLiteral("PM_GroupTree"));
    for (const MenuRow &row : kMenuItems) {
        QAction *item = PM_GroupTree->addAction(QString::fromUtf16(row.caption));
        item->setObjectName(QLatin1String(row.name));
        connect(item, &QAction::triggered, &m_controller, row.command);
    }
    PM_GroupTree->addSeparator();
    // Kept in Config.ini; the settings are read after this window is made,
    // so the tick is set each time the menu opens.
    QAction *order = PM_GroupTree->addAction(QStringLiteral(u"按依赖顺序"));
    order->setObjectName(QStringLiteral("DependencyOrder1"));
    order->setCheckable(true);
    connect(PM_GroupTree, &QMenu::aboutToShow, order,
            [this, order] { order->setChecked(m_ctx.Settings().GroupDependencyOrder()); });
    // The tick's new state is written to the settings at once; the window keeps no copy of it.
    connect(order, &QAction::triggered, this, [this](bool on) { m_ctx.Settings().SetGroupDependencyOrder(on); });

    TMenuController &controller = m_mainForm.MenuController();
    // Marks every menu under the main window, this one included, since the group window is the
    // main window's child; its items are then handed over one by one, with separators skipped.
    controller.SetMenuItems(true);
    for (QAction *item : PM_GroupTree->actions()) {
        if (!item->isSeparator())
            controller.SetMenuItem(item);
    }
    connect(GroupTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_GroupTree->popup(GroupTree->viewport()->mapToGlobal(at)); });
}

void TNbGroupForm::GroupTreeChange()
{
    const QModelIndexList selected = GroupTree->selectionModel()->selectedRows();
    // Single selection means at most one row; an empty selection sends NoNode.
    m_controller.GroupTreeChange(selected.isEmpty() ? NbGroupModel::NoNode : NbGroupModel::IdOf(selected.first()));
}

void TNbGroupForm::ShowSelection()
{
    PathBarItem2->setText(m_controller.SelectedGroupName());
}

QPoint TNbGroupForm::DockedPosition() const
{
    const QRect main = m_mainForm.frameGeometry();
    // Example: a main frame at x 100 with width 800 gives x 905, level with the main window's top;
    // frameGeometry includes the title bar and borders.
    return QPoint(main.x() + main.width() + DockGap, main.y());
}

void TNbGroupForm::Dock()
{
    // A deliberate dock restarts the count of returns.
    m_returns = 0;
    move(DockedPosition());
}

void TNbGroupForm::ReturnToDock()
{
    // Checked again when the deferred call runs, since by then the window may have been hidden or
    // already put back.
    if (isVisible() && pos() != DockedPosition())
        move(DockedPosition());
}

void TNbGroupForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Dock();
}

void TNbGroupForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moves while hidden are ignored, so placing the window before it shows costs no returns.
    if (!isVisible())
        return;
    if (pos() == DockedPosition()) {
        // Reaching the dock, whether by Dock or by a return, resets the count.
        m_returns = 0;
        return;
    }
    if (m_returns < kMaxReturns) {
        ++m_returns;
        // The move back waits for the event loop instead of moving inside this move event.
        // Example: a window manager that keeps shifting the window gets three returns, then the
        // window stays where it was put until the next Dock.
        QTimer::singleShot(0, this, &TNbGroupForm::ReturnToDock);
    }
}
