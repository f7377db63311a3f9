/*
 * Lays out the experts panel at fixed pixel positions and wires it to an ExpertList created with
 * the panel as parent. The two-column list is rebuilt from the model whenever the model reports a
 * change. Add, remove and save go to the model, while undo goes to the context's RegistryChanges,
 * which the panel does not own.
 */
#include "app/windows/ExpertsPanel.h"

#include "app/core/AppContext.h"
#include "app/core/ExpertList.h"
#include "app/core/RegistryChanges.h"
#include "app/windows/PanelControls.h"

#include <QPushButton>
#include <QTreeWidget>

ExpertsPanel::ExpertsPanel(AppContext &ctx, QWidget *parent) : QWidget(parent), m_model(new ExpertList(ctx, this))
{
    setObjectName(QStringLiteral("Panel_Experts"));
    setFixedSize(407, 260);
    DelphiExperts = PanelControls::ReportList(this, "DelphiExperts",
                                              {QStringLiteral(u"扩展路径"), QStringLiteral(u"名称")}, {238, 138});
    DelphiExperts->setGeometry(0, 0, 407, 224);
    Btn_AddExpert = PanelControls::Button(this, "Btn_AddExpert", QStringLiteral(u"添加"), QRect(8, 232, 60, 22));
    Btn_RemoveExpert = PanelControls::Button(this, "Btn_RemoveExpert", QStringLiteral(u"删除"), QRect(74, 232, 60, 22));
    Btn_UndoExpert =
        PanelControls::Button(this, "Btn_UndoExpert", QStringLiteral(u"撤销上次更改"), QRect(140, 232, 100, 22));
    Btn_SaveExpertInfo =
        PanelControls::Button(this, "Btn_SaveExpertInfo", QStringLiteral(u"保存扩展表信息"), QRect(279, 232, 120, 22));

    PanelControls::FollowRows(DelphiExperts, *m_model);
    connect(Btn_AddExpert, &QPushButton::clicked, m_model, &ExpertList::Add);
    // Remove gets the selected row's index, or -1 when nothing is selected.
    connect(Btn_RemoveExpert, &QPushButton::clicked, m_model,
            [this] { m_model->Remove(PanelControls::SelectedRow(DelphiExperts)); });
    connect(Btn_SaveExpertInfo, &QPushButton::clicked, m_model, &ExpertList::SaveListItems);
    connect(Btn_UndoExpert, &QPushButton::clicked, &ctx.Changes(), &RegistryChanges::UndoLast);
}
