#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// Draws the menus of one window in the program's style. Qt menus are painted
// by the active style sheet; the controller marks the menus it took over
// ("kvMenu") and keeps the items it was handed, forgetting each when it is
// destroyed.
class TMenuController : public QObject
{
    Q_OBJECT

public:
    explicit TMenuController(QWidget *Owner);

    // One item, typically made at run time; an item already handled, or one
    // that draws itself ("kvOwnDrawing"), is left as it is.
    void SetMenuItem(QAction *Item);
    // True: take over every menu of the owner. False: hand over every item of
    // the owner's menus.
    void SetMenuItems(bool AllMenus);

    QList<QAction *> Items() const;

private:
    QWidget *m_owner;
    QList<QPointer<QAction>> m_items;
};
