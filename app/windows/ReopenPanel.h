#pragma once

#include <QWidget>

class QPushButton;
class QRadioButton;
class QTreeWidget;

// The management dialog's view of the selected version's own reopen lists
// (projects or files), with its buttons. The view is filled and the buttons
// are wired by the reopen-list commands.
class ReopenPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ReopenPanel(QWidget *parent);

    QRadioButton *Rb_Projects;
    QRadioButton *Rb_Files;
    QPushButton *Btn_ReopenDelete;
    QPushButton *Btn_ReopenClear;
    QTreeWidget *DelphiReopenView;
};
