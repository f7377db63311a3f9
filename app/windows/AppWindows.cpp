#include "app/windows/AppWindows.h"

#include "app/windows/FormFont.h"
#include "app/windows/TBuildOptionsForm.h"
#include "app/windows/TDialogForm.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TNbGroupForm.h"

#include <QApplication>

AppWindows::AppWindows(AppContext &ctx)
{
    QApplication::setFont(FormFont());
    m_mainForm = std::make_unique<TMainForm>(ctx);
    MainForm = m_mainForm.get();
    DialogForm = new TDialogForm(ctx, MainForm->kvDirDialog(), MainForm);
    NbGroupForm = new TNbGroupForm(MainForm);
    BuildOptionsForm = new TBuildOptionsForm(ctx, MainForm->kvDirDialog(), *DialogForm, MainForm);
    MainForm->SetForms(DialogForm, NbGroupForm, BuildOptionsForm);
}

AppWindows::~AppWindows() = default;
