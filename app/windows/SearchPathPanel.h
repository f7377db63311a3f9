#pragma once

#include <QWidget>

class AppContext;
class QDialog;
class QListWidget;
class QPushButton;
class TkvDirDialog;
class TkvLabBtnEdit;

// The management dialog's search-path editor: the rows of the editor model
// (AppContext::PathEditor) with a path field and its buttons. OK writes the
// rows to the build options and closes the dialog, Cancel just closes it.
class SearchPathPanel : public QWidget
{
    Q_OBJECT

public:
    // frame: the dialog the panel sits in.
    SearchPathPanel(AppContext &ctx, TkvDirDialog &dirDialog, QDialog &frame);

    QListWidget *PathList;
    TkvLabBtnEdit *Edit_AddSaechPath;
    QPushButton *Btn_Add;
    QPushButton *Btn_Remove;
    QPushButton *Btn_Clear;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

private:
    void Refresh();
    void PathListClick();
    void Edit_AddSaechPathRightButtonClick();
    void Btn_AddClick();
    void Btn_RemoveClick();
    void Btn_ClearClick();

    AppContext &m_ctx;
    TkvDirDialog &m_dirDialog;
};
