#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;

// The management dialog's list of the selected version's installed packages,
// with its buttons. The list is filled and the buttons are wired by the
// package commands.
class PackagesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PackagesPanel(QWidget *parent);

    QTreeWidget *DelphiPackages;
    QPushButton *Btn_AddPackage;
    QPushButton *Btn_RemovePackage;
    QPushButton *Btn_SavePackages;
};
