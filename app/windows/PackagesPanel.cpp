/*
 * Builds the installed-packages panel at fixed coordinates and connects it to a PackageList
 * parented to the panel. The list's rows are rebuilt from the model on every change signal. The
 * add, remove and save buttons call the model, and the undo button calls UndoLast on the context's
 * RegistryChanges.
 */
#include "app/windows/PackagesPanel.h"

#include "app/core/AppContext.h"
#include "app/core/PackageList.h"
#include "app/core/RegistryChanges.h"
#include "app/windows/PanelControls.h"

#include <QPushButton>
#include <QTreeWidget>

PackagesPanel::PackagesPanel(AppContext &ctx, QWidget *parent) : QWidget(parent), m_model(new PackageList(ctx, this))
{
    setObjectName(QStringLiteral("Panel_Packages"));
    setFixedSize(408, 372);
    DelphiPackages = PanelControls::ReportList(this, "DelphiPackages", {QStringLiteral(u"包路径"), QStringLiteral(u"描述")},
                                               {238, 138});
    DelphiPackages->setGeometry(0, 0, 408, 336);
    Btn_AddPackage = PanelControls::Button(this, "Btn_AddPackage", QStringLiteral(u"添加"), QRect(8, 344, 60, 22));
    Btn_RemovePackage =
        PanelControls::Button(this, "Btn_RemovePackage", QStringLiteral(u"删除"), QRect(74, 344, 60, 22));
    Btn_UndoPackage =
        PanelControls::Button(this, "Btn_UndoPackage", QStringLiteral(u"撤销上次更改"), QRect(140, 344, 100, 22));
    Btn_SavePackages =
        PanelControls::Button(this, "Btn_SavePackages", QStringLiteral(u"保存包列表信息"), QRect(280, 344, 120, 22));

    PanelControls::FollowRows(DelphiPackages, *m_model);
    connect(Btn_AddPackage, &QPushButton::clicked, m_model, &PackageList::Add);
    // With no selection, Remove receives -1. Using the model as context object drops the
    // connection when the model is destroyed.
    connect(Btn_RemovePackage, &QPushButton::clicked, m_model,
            [this] { m_model->Remove(PanelControls::SelectedRow(DelphiPackages)); });
    connect(Btn_SavePackages, &QPushButton::clicked, m_model, &PackageList::SaveListItems);
    connect(Btn_UndoPackage, &QPushButton::clicked, &ctx.Changes(), &RegistryChanges::UndoLast);
}
