#include "app/windows/ExpertsPanel.h"

#include "app/windows/PanelControls.h"

#include <QTreeWidget>

ExpertsPanel::ExpertsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_Experts"));
    setFixedSize(407, 260);
    DelphiExperts = PanelControls::ReportList(this, "DelphiExperts",
                                              {QStringLiteral(u"扩展路径"), QStringLiteral(u"名称")}, {238, 138});
    DelphiExperts->setGeometry(0, 0, 407, 224);
    Btn_AddExpert = PanelControls::Button(this, "Btn_AddExpert", QStringLiteral(u"添加"), QRect(8, 232, 60, 22));
    Btn_RemoveExpert = PanelControls::Button(this, "Btn_RemoveExpert", QStringLiteral(u"删除"), QRect(74, 232, 60, 22));
    Btn_SaveExpertInfo =
        PanelControls::Button(this, "Btn_SaveExpertInfo", QStringLiteral(u"保存扩展表信息"), QRect(279, 232, 120, 22));
}
