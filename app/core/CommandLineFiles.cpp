/*
 * Turns the program's arguments into absolute, cleaned file paths, each aimed at the group window
 * or the main window by its extension; empty names and names that are no existing file go to
 * *missing in argument order.
 */
#include "app/core/CommandLineFiles.h"

#include <QDir>
#include <QFileInfo>

QList<CommandLineFiles::File> CommandLineFiles::FromArguments(const QStringList &arguments, const QString &workingDir,
                                                              QStringList *missing)
{
    QList<File> files;
    const QDir base(workingDir);
    for (const QString &name : arguments) {
        const QFileInfo info(base, name);
        if (name.isEmpty() || !info.isFile()) {
            if (missing)
                missing->append(name);
            continue;
        }
        // The group window takes a dropped file by its lower-cased extension.
        const bool group = info.suffix().toLower() == QLatin1String("nbgroup");
        files.append({QDir::cleanPath(info.absoluteFilePath()), group ? GroupWindow : MainWindow});
    }
    return files;
}

QString CommandLineFiles::MissingFileMessage(const QString &name)
{
    return QStringLiteral("Cannot open %1: there is no such file.").arg(name);
}
