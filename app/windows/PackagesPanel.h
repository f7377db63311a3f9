#pragma once

#include <QWidget>

class AppContext;
class PackageList;
class QPushButton;
class QTreeWidget;

// The management dialog's list of the selected version's installed packages,
// with its buttons; what it shows and does is its PackageList.
class PackagesPanel : public QWidget
{
    Q_OBJECT

public:
    PackagesPanel(AppContext &ctx, QWidget *parent);

    PackageList &Model() { return *m_model; }

    QTreeWidget *DelphiPackages;
    QPushButton *Btn_AddPackage;
    QPushButton *Btn_RemovePackage;
    QPushButton *Btn_UndoPackage;
    QPushButton *Btn_SavePackages;

private:
    PackageList *m_model;
};
