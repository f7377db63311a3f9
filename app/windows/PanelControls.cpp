#include "app/windows/PanelControls.h"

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
    if (captions.isEmpty())
        list->setHeaderHidden(true);
    else
        list->setHeaderLabels(captions);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

} // namespace PanelControls
