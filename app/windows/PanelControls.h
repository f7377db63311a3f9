#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QWidget;

// Controls the management dialog's panels share.
namespace PanelControls {

// A named push button at a place.
QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QRect &geometry);

// A report-style list: grid lines, whole-row selection, the given columns
// (caption and width); no header when captions is empty.
QTreeWidget *ReportList(QWidget *parent, const char *name, const QStringList &captions, const QList<int> &widths);

} // namespace PanelControls
