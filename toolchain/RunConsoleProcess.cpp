#include "RunConsoleProcess.h"

#include "platform/ConsoleProcess.h"
#include "platform/WinePathMapper.h"

QString HostPathOf(const QString &path, const WinePathMapper &paths)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    return paths.toHost(path);
}

bool RunConsoleProcess(const QString &AppExe, const QString &CommandLine, QStringList *OutStrings,
                       QStringList *ErrorsStrings, const TOnTextCallBack &LineReceiver,
                       const QString &CurrentDirectory, const WinePathMapper &paths)
{
    ConsoleProcess process(HostPathOf(AppExe, paths), CommandLine);
    // Wine must run in the prefix whose paths and registry the tool uses.
    process.setWinePrefix(paths.prefix());
    if (!CurrentDirectory.isEmpty()) {
        const QString folder = HostPathOf(CurrentDirectory, paths);
        // A folder outside every drive cannot be entered: the start fails.
        process.setWorkingDirectory(folder.isEmpty() ? CurrentDirectory : folder);
    }
    if (LineReceiver)
        process.setLineReceiver(LineReceiver);
    const bool started = process.run();
    if (OutStrings)
        *OutStrings = process.outputLines();
    if (ErrorsStrings)
        *ErrorsStrings = process.errorLines();
    return started;
}
