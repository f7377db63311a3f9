#include "app/cli/CliOptions.h"
#include "app/cli/CommandLine.h"
#include "app/core/AppContext.h"
#include "app/core/CommandLineFiles.h"
#include "app/core/DemoPrefixFallback.h"
#include "app/windows/AppWindows.h"
#include "app/windows/Skins.h"
#include "app/windows/TMainForm.h"
#include "app/windows/WidgetFileDialogs.h"
#include "app/windows/WidgetPrompter.h"
#include "platform/ErrorPresenter.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStatusBar>

namespace {

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/zemblar/art/Zemblar-%1.png").arg(side), QSize(side, side));
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    // A command runs without a display and never falls back to the demo: a
    // build server without Delphi must hear so.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (CliParser::IsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Zemblar"));
        return CommandLine::Run(QCoreApplication::arguments().mid(1));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zemblar"));
    QApplication::setDesktopFileName(QStringLiteral("zemblar"));
    QApplication::setWindowIcon(ApplicationIcon());
    ApplySkin(QStringLiteral("Carbon"));

    const AppPaths paths = AppPaths::forRunningProgram();
    const auto makeContext = [&paths] {
        return std::make_unique<AppContext>(paths, std::make_unique<WidgetPrompter>(),
                                            std::make_unique<WidgetFileDialogs>());
    };
    std::unique_ptr<AppContext> ctx = makeContext();
    const DemoPrefixFallback::Outcome demo = DemoPrefixFallback(paths).UseIfNeeded(ctx->DelphiTools());
    if (demo.Used)
        ctx = makeContext();
    QString folderProblem;
    paths.createUserFolders(&folderProblem);

    // Errors no caller can take get a plain error box; no sound, as a broken
    // sound is one of them.
    ErrorPresenter::setHandler([&ctx](const QString &message) { ctx->Prompts().MessageDlg(message, mtError, mbOKOnly); });
    AppWindows windows(*ctx);
    QObject::connect(windows.MainForm, &TMainForm::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    for (const QString &problem : {demo.Problem, folderProblem}) {
        if (!problem.isEmpty())
            ctx->Prompts().MessageDlg(problem, mtWarning, mbOKOnly);
    }
    windows.MainForm->show();
    windows.MainForm->statusBar()->showMessage(demo.Notice);

    // Files the program was started with open once the start is done, as drops would.
    QStringList missing;
    const QList<CommandLineFiles::File> files =
        CommandLineFiles::FromArguments(QApplication::arguments().mid(1), QDir::currentPath(), &missing);
    QObject::connect(windows.MainForm, &TMainForm::startupFinished, windows.MainForm,
                     [&windows, files, missing] { windows.ReceiveFiles(files, missing); });

    const int result = app.exec();
    ErrorPresenter::setHandler(nullptr);
    return result;
}
