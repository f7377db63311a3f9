#pragma once

#include <QString>
#include <QStringList>

// The one-string command line a console tool is given, composed the way the
// toolchain composes it: switches and paths between plain double quotes with
// nothing escaped (a path holding a quote is refused before it gets here).
class WindowsCommandLine
{
public:
    // Splits it the same plain way: a double quote toggles quoting and is
    // dropped, a backslash is an ordinary character, blanks and tabs outside
    // quotes separate, and quotes around nothing give an empty argument. (A
    // Windows program's start-up code reads \" as an escaped quote instead;
    // with that rule -N0"C:\out\" -E"C:\exe" would become one argument.) Wine
    // quotes each argument again for the program, which reads them back whole.
    static QStringList split(const QString &commandLine);
};
