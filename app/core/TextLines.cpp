#include "app/core/TextLines.h"

QString LinesText(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QLatin1String("\r\n");
    return text;
}
