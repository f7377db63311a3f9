/*
 * Splits a command line by flipping a quote flag at each double quote and cutting at blanks and
 * tabs found outside quotes.
 */
#include "WindowsCommandLine.h"

#include <utility>

QStringList WindowsCommandLine::split(const QString &commandLine)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool inArgument = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            // Marking the argument as started lets a pair of quotes around nothing still yield an
            // empty argument.
            inArgument = true;
        } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument)
                args.append(std::exchange(current, QString()));
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        args.append(current);
    return args;
}
