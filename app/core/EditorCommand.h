#pragma once

#include <QString>
#include <QStringList>

// The user's editor command (setting Options/EditorCommand), which opens a
// file of the problems list at its line, for example
//   kate --line {line} {file}
//   code --goto {file}:{line}
// It is never given to a shell: the text is split into the program and its
// arguments (blanks separate, double quotes group, """ is a literal quote),
// and {file} and {line} are replaced inside each argument afterwards, so a
// file name with blanks, quotes or shell characters stays one argument and
// cannot run anything. Without {file} the file is the last argument.
class EditorCommand
{
public:

    // The argument vector, the program first. False with a readable reason in
    // *Error for a command that names no program.
    static bool Arguments(const QString &Command, const QString &File, int Line, QStringList &Argv, QString *Error);
};
