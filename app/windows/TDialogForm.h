#pragma once

#include <QDialog>

#include <functional>

class AppContext;
class ExpertsPanel;
class PackagesPanel;
class QProgressDialog;
class ReopenPanel;
class SearchPathPanel;
class SettingsPanel;
class TkvDirDialog;

// The management dialog: one modal dialog with five panels of which one is
// shown at a time. Each show operation picks the panel, sets the caption and
// runs the dialog modally; the dialog takes the size of the visible panel.
// Everything acts on the IDE version selected in the main window.
//
// A panel is made the first time it is asked for (what it shows lives in
// AppContext), so that the program's start does not wait for hidden controls.
// While a registry change runs the dialog cannot be closed, and while the
// change waits for Wine to end a box says so.
class TDialogForm : public QDialog
{
    Q_OBJECT

public:
    // Runs the dialog modally (tests replace it to act inside the dialog).
    using TRunModal = std::function<int(TDialogForm &Form)>;

    TDialogForm(AppContext &ctx, TkvDirDialog &dirDialog, QWidget *parent = nullptr);
    ~TDialogForm() override;

    void ShowSearchPathEditor(int platformIndex);
    void ShowPackages();
    void ShowSettings();
    void ShowExperts();
    void ShowReopenList();

    // 0 before the first showing, 1 afterwards, 2 while the reopen lists have
    // changes to write back.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    void SetRunModal(TRunModal runModal) { m_runModal = std::move(runModal); }
    QWidget *VisiblePanel() const { return m_visible; }
    // The box that shows what a registry change waits for (Wine to end); null until first needed.
    QProgressDialog *WaitBox() const { return m_waitBox; }

    SearchPathPanel *Panel_SearchPath();
    PackagesPanel *Panel_Packages();
    SettingsPanel *Panel_Settings();
    ExpertsPanel *Panel_Experts();
    ReopenPanel *Panel_DelphiReOpen();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowPanel(QWidget *panel, const QString &caption);
    QString VersionName() const;
    void SetBusy(bool busy);
    void ShowWaitStatus(const QString &text);
    template <typename Panel, typename... Args>
    Panel *Made(Panel *&slot, Args &&...args);

    AppContext &m_ctx;
    TkvDirDialog &m_dirDialog;
    SearchPathPanel *m_searchPath = nullptr;
    PackagesPanel *m_packages = nullptr;
    SettingsPanel *m_settings = nullptr;
    ExpertsPanel *m_experts = nullptr;
    ReopenPanel *m_reopen = nullptr;
    QWidget *m_visible = nullptr;
    QProgressDialog *m_waitBox = nullptr;
    int m_tag = 0;
    bool m_busy = false;
    TRunModal m_runModal;
};
