#pragma once

#include <QWidget>

class AppContext;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class ReopenLists;

// The management dialog's view of the selected version's own reopen lists
// (projects or files), with its buttons; what it shows and does is its
// ReopenLists. A row keeps its origin marker (0 project, 1 file) as the item's
// Qt::UserRole data.
class ReopenPanel : public QWidget
{
    Q_OBJECT

public:
    ReopenPanel(AppContext &ctx, QWidget *parent);

    ReopenLists &Model() { return *m_model; }
    // FillReopenList with the list the radio buttons choose.
    void Fill();

    QRadioButton *Rb_Projects;
    QRadioButton *Rb_Files;
    QPushButton *Btn_ReopenDelete;
    QPushButton *Btn_ReopenClear;
    QPushButton *Btn_ReopenPrune;
    QPushButton *Btn_ReopenUndo;
    QTreeWidget *DelphiReopenView;

private:
    void Refresh();

    ReopenLists *m_model;
};
