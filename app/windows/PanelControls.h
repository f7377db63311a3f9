#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

class QPushButton;
class QTreeWidget;
class RegistrationList;

// Controls the management dialog's panels share.
namespace PanelControls {

// A control of type W made in parent (with the arguments before the parent
// that W's constructor takes), named and placed.
template <typename W, typename... Args>
W *Placed(QWidget *parent, const char *name, const QRect &geometry, Args &&...args)
{
    auto *control = new W(std::forward<Args>(args)..., parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// A named push button at a place.
QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QRect &geometry);

// A report-style list: grid lines, whole-row selection, the given columns
// (caption and width); no header when captions is empty.
QTreeWidget *ReportList(QWidget *parent, const char *name, const QStringList &captions, const QList<int> &widths);

// Replaces a report list's rows (one text per column each).
void SetRows(QTreeWidget *list, const QList<QStringList> &rows);

// Keeps a two-column report list showing the rows of a package or expert list.
void FollowRows(QTreeWidget *list, RegistrationList &model);

// The selected row of a report list, or -1 when none is selected.
int SelectedRow(const QTreeWidget *list);

} // namespace PanelControls
