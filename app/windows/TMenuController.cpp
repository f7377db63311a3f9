/*
 * Keeps a list of the menu items handed to the controller as guarded pointers, with no duplicates
 * and no self-drawing items. It also marks whole menus with the "kvMenu" property. Items() returns
 * only the items still alive.
 */
#include "app/windows/TMenuController.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

TMenuController::TMenuController(QWidget *Owner) : QObject(Owner), m_owner(Owner) {}

void TMenuController::SetMenuItem(QAction *Item)
{
    if (!Item || Item->property("kvOwnDrawing").toBool())
        return;
    for (const QPointer<QAction> &known : m_items) {
        if (known == Item)
            return;
    }
    m_items << Item;
    // When a handed item is destroyed its guarded pointer turns null, and every null entry is
    // dropped from the list at that moment.
    connect(Item, &QObject::destroyed, this, [this] { m_items.removeAll(QPointer<QAction>()); });
}

void TMenuController::SetMenuItems(bool AllMenus)
{
    if (AllMenus) {
        QList<QWidget *> menus;
        for (QMenuBar *bar : m_owner->findChildren<QMenuBar *>())
            menus << bar;
        for (QMenu *menu : m_owner->findChildren<QMenu *>())
            menus << menu;
        for (QWidget *menu : menus)
            menu->setProperty("kvMenu", true);
        return;
    }
    for (QMenu *menu : m_owner->findChildren<QMenu *>()) {
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                SetMenuItem(item);
        }
    }
}

QList<QAction *> TMenuController::Items() const
{
    QList<QAction *> items;
    for (const QPointer<QAction> &item : m_items) {
        if (item)
            items << item.data();
    }
    return items;
}
