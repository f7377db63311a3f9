#include "app/windows/PackagesPanel.h"

#include "app/windows/PanelControls.h"

#include <QTreeWidget>

PackagesPanel::PackagesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_Packages"));
    setFixedSize(408, 372);
    DelphiPackages = PanelControls::ReportList(this, "DelphiPackages", {QStringLiteral(u"包路径"), QStringLiteral(u"描述")},
                                               {238, 138});
    DelphiPackages->setGeometry(0, 0, 408, 336);
    Btn_AddPackage = PanelControls::Button(this, "Btn_AddPackage", QStringLiteral(u"添加"), QRect(8, 344, 60, 22));
    Btn_RemovePackage =
        PanelControls::Button(this, "Btn_RemovePackage", QStringLiteral(u"删除"), QRect(74, 344, 60, 22));
    Btn_SavePackages =
        PanelControls::Button(this, "Btn_SavePackages", QStringLiteral(u"保存包列表信息"), QRect(280, 344, 120, 22));
}
