#pragma once

#include <QWidget>

class AppContext;
class ExpertList;
class QPushButton;
class QTreeWidget;

// The management dialog's list of the selected version's experts, with its
// buttons; what it shows and does is its ExpertList.
class ExpertsPanel : public QWidget
{
    Q_OBJECT

public:
    ExpertsPanel(AppContext &ctx, QWidget *parent);

    ExpertList &Model() { return *m_model; }

    QTreeWidget *DelphiExperts;
    QPushButton *Btn_AddExpert;
    QPushButton *Btn_RemoveExpert;
    QPushButton *Btn_UndoExpert;
    QPushButton *Btn_SaveExpertInfo;

private:
    ExpertList *m_model;
};
