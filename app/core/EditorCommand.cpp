/*
 * Builds an editor's argument vector. It splits the command text, then replaces {file} and {line}
 * inside each argument, and appends the file when no argument named it.
 */
#include "app/core/EditorCommand.h"

#include <QProcess>

bool EditorCommand::Arguments(const QString &Command, const QString &File, int Line, QStringList &Argv, QString *Error)
{
    const QString fileMark = QStringLiteral("{file}");
    const QString lineMark = QStringLiteral("{line}");
    // A line below 1, such as 0 for an unknown line, becomes 1.
    const QString line = QString::number(qMax(Line, 1));
    QStringList argv = QProcess::splitCommand(Command);
    if (argv.isEmpty() || argv.first().isEmpty()) {
        if (Error)
            *Error = QStringLiteral("The editor command \"%1\" names no program.").arg(Command);
        return false;
    }
    bool namesFile = false;
    for (QString &argument : argv) {
        // One pass per argument, so that a file name holding "{line}" stays as it is.
        QString replaced;
        for (qsizetype at = 0; at < argument.size();) {
            if (QStringView(argument).mid(at).startsWith(fileMark)) {
                replaced += File;
                namesFile = true;
                at += fileMark.size();
            } else if (QStringView(argument).mid(at).startsWith(lineMark)) {
                replaced += line;
                at += lineMark.size();
            } else {
                replaced += argument.at(at++);
            }
        }
        argument = replaced;
    }
    if (!namesFile)
        argv << File;
    Argv = argv;
    return true;
}
