#pragma once

#include <QDialog>

#include <array>

class AppContext;
class CodePane;
class TDialogForm;
class TkvDirDialog;
class TkvLabBtnEdit;

// The build options dialog: a small non-modal window showing the build
// options model (output folders, per-platform search paths, compiler options).
// Closing it only hides it. The seven edits share one handler, told apart by
// their Tag: 0-3 pick a folder, 4-6 open the search-path editor. The controls
// are made when first shown or asked for; the model holds the values meanwhile.
class TBuildOptionsForm : public QDialog
{
    Q_OBJECT

public:
    TBuildOptionsForm(AppContext &ctx, TkvDirDialog &dirDialog, TDialogForm &dialogForm, QWidget *parent = nullptr);

    // The edit with that Tag (BuildOptions::Field).
    TkvLabBtnEdit *Edit(int tag);
    CodePane *DCCOptions();

    void EditEvnent(TkvLabBtnEdit *Sender);

    // Makes the controls before the window first shows, so they show with it.
    void setVisible(bool visible) override;

private:
    void MakeControls();
    void AddLabel(const char *name, const QString &text, int x, int y);
    void Refresh();

    AppContext &m_ctx;
    TkvDirDialog &m_dirDialog;
    TDialogForm &m_dialogForm;
    CodePane *m_dccOptions = nullptr;
    std::array<TkvLabBtnEdit *, 7> m_edits{};
};
