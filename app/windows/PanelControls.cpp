/*
 * Helpers that build the panels' buttons and flat report lists, and that keep a list in step with
 * a RegistrationList's rows. FollowRows connects the model's changed signal to a full rebuild
 * through SetRows. SelectedRow reads the selection back as a top-level row index.
 */
#include "app/windows/PanelControls.h"

#include "app/core/RegistrationList.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace PanelControls {

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    return Placed<QPushButton>(parent, name, geometry, text);
}

QTreeWidget *ReportList(QWidget *parent, const char *name, const QStringList &captions, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(widths.size());
    // An empty caption list hides the header; the column count always comes from the widths.
    if (captions.isEmpty())
        list->setHeaderHidden(true);
    else
        list->setHeaderLabels(captions);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

void SetRows(QTreeWidget *list, const QList<QStringList> &rows)
{
    // Clearing deletes the old items first; the new ones are added in one call.
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (const QStringList &row : rows)
        items << new QTreeWidgetItem(row);
    list->addTopLevelItems(items);
}

void FollowRows(QTreeWidget *list, RegistrationList &model)
{
    QObject::connect(&model, &RegistrationList::changed, list, [list, &model] {
        QList<QStringList> rows;
        for (const ListRow &row : model.Rows())
            rows << QStringList{row.Caption, row.Second};
        SetRows(list, rows);
    });
}

int SelectedRow(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // Gives -1 when nothing is selected; with several rows selected, it takes the first in
    // selectedItems order.
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

} // namespace PanelControls
