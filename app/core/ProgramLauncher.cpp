/*
 * Builds and starts detached child processes. ForProgram decides from the file's first two bytes
 * whether to run it through wine, and Start runs the resulting command without a shell and without
 * waiting.
 */
#include "app/core/ProgramLauncher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

bool isWindowsImage(const QString &hostPath)
{
    QFile file(hostPath);
    // A file that cannot be opened or is shorter than two bytes counts as no Windows image and is
    // started directly.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

} // namespace

bool ProgramLauncher::Start(const Command &Command, QString *Error)
{
    if (Command.Argv.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("No program to start.");
        return false;
    }
    QProcess process;
    process.setProgram(Command.Argv.first());
    process.setArguments(Command.Argv.mid(1));
    process.setWorkingDirectory(Command.WorkingDirectory);
    // The child reads from the null device, not from this process's input.
    process.setStandardInputFile(QProcess::nullDevice());
    // An empty prefix leaves the inherited environment untouched.
    if (!Command.WinePrefix.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WINEPREFIX"), Command.WinePrefix);
        process.setProcessEnvironment(environment);
    }
    if (process.startDetached())
        return true;
    if (Error)
        *Error = QStringLiteral("%1 could not be started: %2").arg(Command.Argv.first(), process.errorString());
    return false;
}

ProgramLauncher::Command ProgramLauncher::ForProgram(const QString &HostPath, const QString &WinePrefix)
{
    Command command;
    command.WorkingDirectory = QFileInfo(HostPath).absolutePath();
    if (isWindowsImage(HostPath)) {
        command.Argv = QStringList{QStringLiteral("wine"), HostPath};
        command.WinePrefix = WinePrefix;
    } else {
        command.Argv = QStringList{HostPath};
    }
    return command;
}
