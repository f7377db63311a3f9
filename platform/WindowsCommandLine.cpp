#include "WindowsCommandLine.h"

QStringList WindowsCommandLine::split(const QString &commandLine)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool inArgument = false;
    const qsizetype n = commandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('\\')) {
            qsizetype slashes = 0;
            while (i < n && commandLine.at(i) == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            inArgument = true;
            if (i < n && commandLine.at(i) == QLatin1Char('"')) {
                current.append(QString(slashes / 2, QLatin1Char('\\')));
                if (slashes % 2 == 1) {
                    current.append(QLatin1Char('"'));
                    continue;
                }
            } else {
                current.append(QString(slashes, QLatin1Char('\\')));
            }
            --i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inArgument = true;
            if (inQuotes && i + 1 < n && commandLine.at(i + 1) == QLatin1Char('"')) {
                current.append(QLatin1Char('"'));
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            continue;
        }
        if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) {
                args.append(current);
                current.clear();
                inArgument = false;
            }
            continue;
        }
        current.append(c);
        inArgument = true;
    }
    if (inArgument)
        args.append(current);
    return args;
}
