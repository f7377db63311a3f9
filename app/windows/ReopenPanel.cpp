/*
 * Lays out the reopen panel at fixed coordinates and wires it to a ReopenLists model that it
 * creates as its own child. The radio buttons choose which list Fill asks the model for. The
 * model's changed signal drives Refresh, which rebuilds the tree from Rows(). Delete, Clear and
 * Prune act on the model, and Undo goes to the shared RegistryChanges. The view repaints only when
 * the model signals.
 */
#include "app/windows/ReopenPanel.h"

#include "app/core/AppContext.h"
#include "app/core/RegistryChanges.h"
#include "app/core/ReopenLists.h"
#include "app/windows/PanelControls.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

ReopenPanel::ReopenPanel(AppContext &ctx, QWidget *parent) : QWidget(parent), m_model(new ReopenLists(ctx, this))
{
    setObjectName(QStringLiteral("Panel_DelphiReOpen"));
    setFixedSize(395, 305);
    Rb_Projects = PanelControls::Placed<QRadioButton>(this, "Rb_Projects", QRect(8, 8, 90, 20), QStringLiteral(u"重开工程"));
    Rb_Projects->setChecked(true);
    Rb_Files = PanelControls::Placed<QRadioButton>(this, "Rb_Files", QRect(104, 8, 90, 20), QStringLiteral(u"重开文件"));
    Btn_ReopenDelete = PanelControls::Button(this, "Btn_ReopenDelete", QStringLiteral(u"删除"), QRect(272, 7, 55, 21));
    Btn_ReopenClear = PanelControls::Button(this, "Btn_ReopenClear", QStringLiteral(u"清空"), QRect(333, 7, 55, 21));
    Btn_ReopenPrune = PanelControls::Button(this, "Btn_ReopenPrune", QStringLiteral(u"清除失效项"), QRect(180, 33, 86, 21));
    Btn_ReopenUndo = PanelControls::Button(this, "Btn_ReopenUndo", QStringLiteral(u"撤销上次更改"), QRect(272, 33, 116, 21));
    // With no captions the list has no header, and it has a single column 372 wide; ReportList
    // takes no geometry, so the geometry is set on the next line.
    DelphiReopenView = PanelControls::ReportList(this, "DelphiReopenView", {}, {372});
    DelphiReopenView->setGeometry(0, 60, 395, 245);

    connect(m_model, &ReopenLists::changed, this, &ReopenPanel::Refresh);
    connect(Rb_Projects, &QRadioButton::clicked, this, &ReopenPanel::Fill);
    connect(Rb_Files, &QRadioButton::clicked, this, &ReopenPanel::Fill);
    // Using the model as the context object ties these connections to the model's lifetime; Delete
    // gets -1 when no row is selected.
    connect(Btn_ReopenDelete, &QPushButton::clicked, m_model,
            [this] { m_model->Delete(PanelControls::SelectedRow(DelphiReopenView)); });
    // Clear is told which list is showing: true for projects, false for files.
    connect(Btn_ReopenClear, &QPushButton::clicked, m_model, [this] { m_model->Clear(Rb_Projects->isChecked()); });
    connect(Btn_ReopenPrune, &QPushButton::clicked, m_model, &ReopenLists::PruneMissing);
    connect(Btn_ReopenUndo, &QPushButton::clicked, &ctx.Changes(), &RegistryChanges::UndoLast);
}

void ReopenPanel::Fill()
{
    m_model->Fill(Rb_Projects->isChecked());
}

void ReopenPanel::Refresh()
{
    // A full rebuild: the items are built first and then added in one call, instead of one
    // insertion per row.
    DelphiReopenView->clear();
    QList<QTreeWidgetItem *> items;
    for (const ReopenRow &row : m_model->Rows()) {
        auto *item = new QTreeWidgetItem(QStringList{row.Caption});
        // The row's ImageIndex is stored in column 0's user role.
        item->setData(0, Qt::UserRole, row.ImageIndex);
        items << item;
    }
    DelphiReopenView->addTopLevelItems(items);
}
