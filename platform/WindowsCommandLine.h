#pragma once

#include <QString>
#include <QStringList>

// The rules a Windows program's start-up code uses to turn its one command-line
// string into arguments: blanks and tabs separate, double quotes group, 2n
// backslashes before a quote give n backslashes and an active quote, 2n+1 give
// n backslashes and a literal quote, "" inside quotes gives a literal quote.
class WindowsCommandLine
{
public:
    static QStringList split(const QString &commandLine);
};
