#pragma once

#include "app/core/NbGroupController.h"

#include <QPoint>
#include <QWidget>

class AppContext;
class QLabel;
class QMenu;
class QToolBar;
class QTreeView;
class TMainForm;
class TkvRecDrag;

// The project-group window: a narrow tool window kept 5 pixels right of the
// main window, with the tree of groups and their projects, its toolbar, popup
// menu and path bar. What it does is NbGroupController's; the window shows
// the tree and passes the user's commands on.
//
// The user can neither resize nor move it: its size is fixed, and a move that
// does not come from the main window puts it back beside the main window (a
// few times in a row at most, so that a window manager that insists on its own
// place is not fought forever).
class TNbGroupForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 258;
    static constexpr int ClientHeight = 472;
    // Gap between the main window's right edge and this window.
    static constexpr int DockGap = 5;

    TNbGroupForm(AppContext &ctx, TMainForm &MainForm);
    ~TNbGroupForm() override;

    NbGroupController &Controller() { return m_controller; }

    // Beside the main window: its left + its width + 5, at its top.
    QPoint DockedPosition() const;
    // Moves the window there (the main window calls it while it moves).
    void Dock();

    QToolBar *Toolbar;
    QTreeView *GroupTree;
    QWidget *PathBar;
    QLabel *PathBarItem1; // "项目"
    QLabel *PathBarItem2; // the selected group's name
    QMenu *PM_GroupTree;
    TkvRecDrag *kvRecDrag;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void BuildToolbar();
    void BuildTree();
    void BuildPathBar();
    void BuildPopupMenu();
    void GroupTreeChange();
    void ShowSelection();
    void ReturnToDock();

    AppContext &m_ctx;
    TMainForm &m_mainForm;
    NbGroupController m_controller;
    // Moves back beside the main window since it was last there.
    int m_returns = 0;
};
