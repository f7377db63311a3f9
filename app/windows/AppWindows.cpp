/*
 * Creates the program's windows once and routes command-line files into them. The font is set
 * before any form exists. The main form, owned here, is built first because the other three take
 * it as parent or reference, and it gets them back through SetForms. The build options dialog
 * comes after the management dialog because it takes that dialog by reference. ReceiveFiles warns
 * about all missing files in one box, then hands each file to a drop receiver of its target
 * window.
 */
#include "app/windows/AppWindows.h"

#include "app/core/AppContext.h"
#include "app/windows/FormFont.h"
#include "app/windows/TBuildOptionsForm.h"
#include "app/windows/TDialogForm.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TNbGroupForm.h"
#include "components/TkvRecDrag.h"

#include <QApplication>

namespace {

// The receiver that takes the files dropped on one of the window's own controls.
TkvRecDrag *DropReceiver(QWidget *window)
{
    for (TkvRecDrag *receiver : window->findChildren<TkvRecDrag *>()) {
        // Only a receiver whose control sits in this very window and that has a file handler
        // counts; the first one found wins, and with none the file is skipped.
        if (receiver->Control() && receiver->Control()->window() == window && receiver->OnReceiveFile())
            return receiver;
    }
    return nullptr;
}

} // namespace

AppWindows::AppWindows(AppContext &ctx) : m_ctx(ctx)
{
    QApplication::setFont(FormFont());
    m_mainForm = std::make_unique<TMainForm>(ctx);
    MainForm = m_mainForm.get();
    DialogForm = new TDialogForm(ctx, MainForm->kvDirDialog(), MainForm);
    NbGroupForm = new TNbGroupForm(ctx, *MainForm);
    BuildOptionsForm = new TBuildOptionsForm(ctx, MainForm->kvDirDialog(), *DialogForm, MainForm);
    MainForm->SetForms(DialogForm, NbGroupForm, BuildOptionsForm);
}

AppWindows::~AppWindows() = default;

void AppWindows::ReceiveFiles(const QList<CommandLineFiles::File> &Files, const QStringList &Missing)
{
    if (!Missing.isEmpty()) {
        QStringList lines;
        for (const QString &name : Missing)
            lines << CommandLineFiles::MissingFileMessage(name);
        m_ctx.SoundMessageDlg(lines.join(QLatin1Char('\n')), mtWarning, mbOKOnly);
    }
    for (const CommandLineFiles::File &file : Files) {
        QWidget *window = MainForm;
        if (file.Window == CommandLineFiles::GroupWindow) {
            // The group window is shown before its receiver is looked up and the file handed over.
            NbGroupForm->show();
            window = NbGroupForm;
        }
        if (TkvRecDrag *receiver = DropReceiver(window))
            receiver->OnReceiveFile()(file.Path);
    }
}
