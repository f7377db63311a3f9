/*
 * Builds the search-path panel inside the given dialog and routes every edit through the shared
 * SearchPathEditor from AppContext. Add, Remove and Clear change the editor, and its changed
 * signal calls Refresh to mirror the rows in the list. The path field's button fills the field
 * from the directory dialog, and clicking a row copies its text into the field. OK calls Accept on
 * the editor before accepting the dialog; Cancel only rejects the dialog.
 */
#include "app/windows/SearchPathPanel.h"

#include "app/core/AppContext.h"
#include "app/core/SearchPathEditor.h"
#include "app/windows/PanelControls.h"
#include "components/TkvDirDialog.h"
#include "components/TkvLabBtnEdit.h"
#include "toolchain/KvTextHelpers.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

SearchPathPanel::SearchPathPanel(AppContext &ctx, TkvDirDialog &dirDialog, QDialog &frame)
    : QWidget(&frame), m_ctx(ctx), m_dirDialog(dirDialog)
{
    setObjectName(QStringLiteral("Panel_SearchPath"));
    setFixedSize(369, 190);
    PathList = new QListWidget(this);
    PathList->setObjectName(QStringLiteral("PathList"));
    PathList->setGeometry(1, 1, 367, 129);

    auto *label = new QLabel(QStringLiteral(u"路径: "), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 139, 44, 19);
    Edit_AddSaechPath = new TkvLabBtnEdit(this);
    Edit_AddSaechPath->setObjectName(QStringLiteral("Edit_AddSaechPath"));
    Edit_AddSaechPath->setGeometry(48, 139, 313, 19);
    // The field's own label caption is emptied, because the separate QLabel before it serves as
    // the caption.
    Edit_AddSaechPath->EditLabel()->SetCaption(QString());

    Btn_Add = PanelControls::Button(this, "Btn_Add", QStringLiteral(u"添加"), QRect(8, 164, 58, 21));
    Btn_Remove = PanelControls::Button(this, "Btn_Remove", QStringLiteral(u"删除"), QRect(70, 164, 58, 21));
    Btn_Clear = PanelControls::Button(this, "Btn_Clear", QStringLiteral(u"清空"), QRect(132, 164, 58, 21));
    Btn_OK = PanelControls::Button(this, "Btn_OK", QStringLiteral(u"确定"), QRect(241, 164, 58, 21));
    Btn_Cancel = PanelControls::Button(this, "Btn_Cancel", QStringLiteral(u"取消"), QRect(303, 164, 58, 21));

    SearchPathEditor &editor = m_ctx.PathEditor();
    connect(&editor, &SearchPathEditor::changed, this, &SearchPathPanel::Refresh);
    connect(PathList, &QListWidget::itemClicked, this, &SearchPathPanel::PathListClick);
    Edit_AddSaechPath->SetOnRightButtonClick([this](TkvLabBtnEdit *) { Edit_AddSaechPathRightButtonClick(); });
    connect(Btn_Add, &QPushButton::clicked, this, &SearchPathPanel::Btn_AddClick);
    connect(Btn_Remove, &QPushButton::clicked, this, &SearchPathPanel::Btn_RemoveClick);
    connect(Btn_Clear, &QPushButton::clicked, this, &SearchPathPanel::Btn_ClearClick);
    // The editor and dialog are captured by reference, and with the dialog as the context object
    // the connection ends with the dialog. Accept runs first, so the dialog closes only after the
    // rows are handed over.
    connect(Btn_OK, &QPushButton::clicked, &frame, [&editor, &frame] {
        editor.Accept();
        frame.accept();
    });
    connect(Btn_Cancel, &QPushButton::clicked, &frame, &QDialog::reject);
}

void SearchPathPanel::Refresh()
{
    const QStringList &rows = m_ctx.PathEditor().Rows();
    QStringList shown;
    for (int i = 0; i < PathList->count(); ++i)
        shown << PathList->item(i)->text();
    // When the shown texts already equal the rows, the list is left alone, so a changed signal
    // that leaves the rows as they were keeps the list and its selection.
    if (shown == rows)
        return;
    PathList->clear();
    PathList->addItems(rows);
}

void SearchPathPanel::PathListClick()
{
    if (QListWidgetItem *item = PathList->currentItem())
        Edit_AddSaechPath->setText(item->text());
}

void SearchPathPanel::Edit_AddSaechPathRightButtonClick()
{
    // The field changes only when the directory dialog is confirmed, and it gets the path with its
    // trailing backslash stripped.
    if (m_dirDialog.Execute())
        Edit_AddSaechPath->setText(StripTrailingBackslash(m_dirDialog.DirPath()));
}

void SearchPathPanel::Btn_AddClick()
{
    // The field is cleared only when Add reports success, so a rejected path stays in the field to
    // be corrected.
    if (m_ctx.PathEditor().Add(Edit_AddSaechPath->text()))
        Edit_AddSaechPath->clear();
}

void SearchPathPanel::Btn_RemoveClick()
{
    // Only the first selected row is removed, by its index in the list.
    const QList<QListWidgetItem *> selected = PathList->selectedItems();
    if (!selected.isEmpty())
        m_ctx.PathEditor().Remove(PathList->row(selected.first()));
}

void SearchPathPanel::Btn_ClearClick()
{
    // Clear empties the path field as well as every row.
    Edit_AddSaechPath->clear();
    m_ctx.PathEditor().Clear();
}
