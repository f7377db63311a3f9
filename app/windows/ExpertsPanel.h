#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;

// The management dialog's list of the selected version's experts, with its
// buttons. The list is filled and the buttons are wired by the expert commands.
class ExpertsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ExpertsPanel(QWidget *parent);

    QTreeWidget *DelphiExperts;
    QPushButton *Btn_AddExpert;
    QPushButton *Btn_RemoveExpert;
    QPushButton *Btn_SaveExpertInfo;
};
