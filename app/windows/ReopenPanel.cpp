#include "app/windows/ReopenPanel.h"

#include "app/windows/PanelControls.h"

#include <QRadioButton>
#include <QTreeWidget>

ReopenPanel::ReopenPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_DelphiReOpen"));
    setFixedSize(395, 305);
    Rb_Projects = new QRadioButton(QStringLiteral(u"重开工程"), this);
    Rb_Projects->setObjectName(QStringLiteral("Rb_Projects"));
    Rb_Projects->setGeometry(8, 8, 90, 20);
    Rb_Projects->setChecked(true);
    Rb_Files = new QRadioButton(QStringLiteral(u"重开文件"), this);
    Rb_Files->setObjectName(QStringLiteral("Rb_Files"));
    Rb_Files->setGeometry(104, 8, 90, 20);
    Btn_ReopenDelete = PanelControls::Button(this, "Btn_ReopenDelete", QStringLiteral(u"删除"), QRect(272, 7, 55, 21));
    Btn_ReopenClear = PanelControls::Button(this, "Btn_ReopenClear", QStringLiteral(u"清空"), QRect(333, 7, 55, 21));
    DelphiReopenView = PanelControls::ReportList(this, "DelphiReopenView", {}, {372});
    DelphiReopenView->setGeometry(0, 36, 395, 269);
}
