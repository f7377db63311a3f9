#include "app/windows/TDialogForm.h"

#include "app/core/AppContext.h"
#include "app/core/MainState.h"
#include "app/core/SearchPathEditor.h"
#include "app/windows/ExpertsPanel.h"
#include "app/windows/FormFont.h"
#include "app/windows/PackagesPanel.h"
#include "app/windows/ReopenPanel.h"
#include "app/windows/SearchPathPanel.h"
#include "app/windows/SettingsPanel.h"
#include "toolchain/TkvDelphiClosedFiles.h"
#include "toolchain/TkvDelphiClosedProjects.h"
#include "toolchain/TkvDelphiTool.h"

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
}

TDialogForm::~TDialogForm() = default;

template <typename Panel, typename... Args>
Panel *TDialogForm::Made(Panel *&slot, Args &&...args)
{
    if (!slot) {
        slot = new Panel(std::forward<Args>(args)...);
        slot->hide();
    }
    return slot;
}

SearchPathPanel *TDialogForm::Panel_SearchPath() { return Made(m_searchPath, m_ctx, m_dirDialog, *this); }
PackagesPanel *TDialogForm::Panel_Packages() { return Made(m_packages, this); }
SettingsPanel *TDialogForm::Panel_Settings() { return Made(m_settings, m_ctx, this); }
ExpertsPanel *TDialogForm::Panel_Experts() { return Made(m_experts, this); }
ReopenPanel *TDialogForm::Panel_DelphiReOpen() { return Made(m_reopen, this); }

void TDialogForm::ShowPanel(QWidget *panel, const QString &caption)
{
    setWindowTitle(caption);
    if (m_visible && m_visible != panel)
        m_visible->hide();
    m_visible = panel;
    panel->show();
    setFixedSize(panel->size());
}

QString TDialogForm::VersionName() const
{
    const TkvDelphiTool *tool = m_ctx.Main().SelectedTool();
    return tool ? tool->VersionName() : QString();
}

void TDialogForm::ShowSearchPathEditor(int platformIndex)
{
    ShowPanel(Panel_SearchPath(), QStringLiteral(u"添加搜索路径"));
    m_ctx.PathEditor().Open(platformIndex);
    m_runModal(*this);
}

void TDialogForm::ShowPackages()
{
    ShowPanel(Panel_Packages(), VersionName() + QStringLiteral(u" 已安装的包."));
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
    m_runModal(*this);
}

void TDialogForm::ShowReopenList()
{
    ShowPanel(Panel_DelphiReOpen(), VersionName() + QStringLiteral(u" 的重开项目"));
    m_runModal(*this);
}

void TDialogForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_tag == 0)
        m_tag = 1;
}

// Every way of closing ends here: the search-path editor is emptied, and
// reopen lists changed in the dialog are written back.
void TDialogForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_ctx.PathEditor().Clear();
    if (m_tag != 2)
        return;
    if (TkvDelphiTool *tool = m_ctx.Main().SelectedTool()) {
        tool->ClosedProjects()->Update(true);
        tool->ClosedFiles()->Update(true);
    }
    m_tag = 1;
}
