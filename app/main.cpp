#include "app/core/AppContext.h"
#include "app/windows/AppWindows.h"
#include "app/windows/Skins.h"
#include "app/windows/TMainForm.h"
#include "app/windows/WidgetFileDialogs.h"
#include "app/windows/WidgetPrompter.h"
#include "platform/ErrorPresenter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zemblar"));
    ApplySkin(QStringLiteral("Carbon"));

    AppContext ctx(AppPaths::forRunningProgram(), std::make_unique<WidgetPrompter>(),
                   std::make_unique<WidgetFileDialogs>());
    // Errors no caller can take get a plain error box; no sound, as a broken
    // sound is one of them.
    ErrorPresenter::setHandler([&ctx](const QString &message) { ctx.Prompts().MessageDlg(message, mtError, mbOKOnly); });
    AppWindows windows(ctx);
    QObject::connect(windows.MainForm, &TMainForm::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    windows.MainForm->show();
    const int result = app.exec();
    ErrorPresenter::setHandler(nullptr);
    return result;
}
