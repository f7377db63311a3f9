/*
 * Finds the Wine prefix directory: $WINEPREFIX if set, else ~/.wine, both cleaned.
 */
#include "WinePrefix.h"

#include <QDir>

QString WinePrefix::path()
{
    const QString fromEnv = qEnvironmentVariable("WINEPREFIX");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.wine"));
}
