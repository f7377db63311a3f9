/*
 * Hosts five panels in one modal dialog and shows one of them at a time. Each Show operation goes
 * through ShowPanel to pick the panel and the caption, then fills the panel's model and runs
 * m_runModal, which is exec unless it has been replaced. Made creates each panel on its first
 * request and keeps it hidden until it is shown. m_tag tracks the showing and any pending
 * reopen-list writes: showEvent lifts it from 0 to 1, the reopen model sets 2 while changes are
 * pending, and hideEvent writes them back. Registry changes drive SetBusy and ShowWaitStatus,
 * which block closing and show a wait box.
 */
#include "app/windows/TDialogForm.h"

#include "app/core/AppContext.h"
#include "app/core/ExpertList.h"
#include "app/core/MainState.h"
#include "app/core/PackageList.h"
#include "app/core/RegistryChanges.h"
#include "app/core/ReopenLists.h"
#include "app/core/SearchPathEditor.h"
#include "app/windows/ExpertsPanel.h"
#include "app/windows/FormFont.h"
#include "app/windows/PackagesPanel.h"
#include "app/windows/ReopenPanel.h"
#include "app/windows/SearchPathPanel.h"
#include "app/windows/SettingsPanel.h"
#include "toolchain/TkvDelphiTool.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>

TDialogForm::TDialogForm(AppContext &ctx, TkvDirDialog &dirDialog, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx),
      m_dirDialog(dirDialog),
      m_runModal([](TDialogForm &form) { return form.exec(); })
{
    setObjectName(QStringLiteral("DialogForm"));
    setWindowTitle(QStringLiteral("DialogForm"));
    setFont(FormFont());
    setModal(true);
    RegistryChanges &changes = m_ctx.Changes();
    // The registry model's busy state and status text are what hold the dialog open and fill the
    // wait box.
    connect(&changes, &RegistryChanges::busyChanged, this, &TDialogForm::SetBusy);
    connect(&changes, &RegistryChanges::status, this, &TDialogForm::ShowWaitStatus);
}

TDialogForm::~TDialogForm() = default;

template <typename Panel, typename... Args>
Panel *TDialogForm::Made(Panel *&slot, Args &&...args)
{
    // A panel is made once per slot and the arguments are used only on that first call; it starts
    // hidden so that ShowPanel decides what shows.
    if (!slot) {
        slot = new Panel(std::forward<Args>(args)...);
        slot->hide();
    }
    return slot;
}

SearchPathPanel *TDialogForm::Panel_SearchPath() { return Made(m_searchPath, m_ctx, m_dirDialog, *this); }
PackagesPanel *TDialogForm::Panel_Packages() { return Made(m_packages, m_ctx, this); }
SettingsPanel *TDialogForm::Panel_Settings() { return Made(m_settings, m_ctx, this); }
ExpertsPanel *TDialogForm::Panel_Experts() { return Made(m_experts, m_ctx, this); }

ReopenPanel *TDialogForm::Panel_DelphiReOpen()
{
    if (!m_reopen) {
        // The pending signal is connected only when the panel is first made, so there is one
        // connection: pending true sets tag 2, false sets 1.
        Made(m_reopen, m_ctx, this);
        connect(&m_reopen->Model(), &ReopenLists::pendingChanged, this, [this](bool pending) { m_tag = pending ? 2 : 1; });
    }
    return m_reopen;
}

void TDialogForm::ShowPanel(QWidget *panel, const QString &caption)
{
    setWindowTitle(caption);
    // The previous panel is hidden, unless the same panel is being shown again.
    if (m_visible && m_visible != panel)
        m_visible->hide();
    m_visible = panel;
    panel->show();
    // The dialog takes the panel's size, so each panel must have its size before it is shown.
    setFixedSize(panel->size());
}

QString TDialogForm::VersionName() const
{
    const TkvDelphiTool *tool = m_ctx.Main().SelectedTool();
    // With no selected tool the name is empty, and the captions then start with their fixed text
    // alone.
    return tool ? tool->VersionName() : QString();
}

void TDialogForm::ShowSearchPathEditor(int platformIndex)
{
    ShowPanel(Panel_SearchPath(), QStringLiteral(u"添加搜索路径"));
    // The editor model is opened for that platform before the modal run, and hideEvent clears it
    // when the dialog hides.
    m_ctx.PathEditor().Open(platformIndex);
    m_runModal(*this);
}

void TDialogForm::ShowPackages()
{
    ShowPanel(Panel_Packages(), VersionName() + QStringLiteral(u" 已安装的包."));
    // The package list is refilled at every showing, so it reflects any install made since the
    // last one.
    Panel_Packages()->Model().Fill();
    m_runModal(*this);
}

void TDialogForm::ShowSettings()
{
    ShowPanel(Panel_Settings(), QStringLiteral(u"软件设置"));
    Panel_Settings()->ResetSwatch();
    m_runModal(*this);
}

void TDialogForm::ShowExperts()
{
    ShowPanel(Panel_Experts(), QStringLiteral(u"IDE扩展"));
    Panel_Experts()->Model().Fill();
    m_runModal(*this);
}

void TDialogForm::ShowReopenList()
{
    ShowPanel(Panel_DelphiReOpen(), VersionName() + QStringLiteral(u" 的重开项目"));
    Panel_DelphiReOpen()->Fill();
    m_runModal(*this);
}

void TDialogForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing moves 0 to 1; a pending 2 is kept.
    if (m_tag == 0)
        m_tag = 1;
}

// Every way of closing ends here: the search-path editor is emptied, and
// reopen lists changed in the dialog are written back. A write the registry
// refuses is reported and stays pending (Tag 2) for the next closing.
void TDialogForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_ctx.PathEditor().Clear();
    // With no reopen panel there is nothing to write, so tag 2 drops to 1; otherwise it drops only
    // when WriteBack returns true.
    if (m_tag == 2 && (!m_reopen || m_reopen->Model().WriteBack()))
        m_tag = 1;
}

// A registry change is running: it must end before the dialog does.
void TDialogForm::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TDialogForm::SetBusy(bool busy)
{
    m_busy = busy;
    if (busy) {
        // Override cursors stack, so each busy true needs the matching false to pop it again.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    QApplication::restoreOverrideCursor();
    // When the change ends, the wait box is hidden if it has been made.
    if (m_waitBox)
        m_waitBox->hide();
}

// Only the dialog's own changes show here; an install elsewhere may wait too.
void TDialogForm::ShowWaitStatus(const QString &text)
{
    // Status text that arrives while not busy is dropped, so no box appears outside a change.
    if (!m_busy)
        return;
    if (!m_waitBox) {
        m_waitBox = new QProgressDialog(this);
        m_waitBox->setObjectName(QStringLiteral("WaitForWine"));
        m_waitBox->setCancelButton(nullptr);
        // A range of 0 to 0 makes the box show a busy indicator instead of a percentage.
        m_waitBox->setRange(0, 0);
        // With no delay and with auto-close and auto-reset off, the box shows exactly when
        // setVisible says and stays until it is hidden.
        m_waitBox->setMinimumDuration(0);
        m_waitBox->setAutoClose(false);
        m_waitBox->setAutoReset(false);
        // reset and hide leave the new box hidden until the first status text arrives.
        m_waitBox->reset();
        m_waitBox->hide();
    }
    // The box takes the dialog's current caption, which is the caption of the visible panel.
    m_waitBox->setWindowTitle(windowTitle());
    m_waitBox->setLabelText(text);
    // Empty text hides the box; any other text shows it.
    m_waitBox->setVisible(!text.isEmpty());
}
