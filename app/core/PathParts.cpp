/*
 * Splits Windows paths by scanning backwards from the end of the text to the nearest separator, or
 * to a dot for the extension.
 */
#include "app/core/PathParts.h"

namespace {

bool endsFolder(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':');
}

} // namespace

QString ExtractFileExt(const QString &FileName)
{
    // The scan stops at a separator, so "C:\a.b\file" gives no extension, while "a.tar.gz" gives
    // ".gz".
    for (qsizetype i = FileName.size() - 1; i >= 0 && !endsFolder(FileName.at(i)); --i) {
        if (FileName.at(i) == QLatin1Char('.'))
            return FileName.mid(i);
    }
    return QString();
}

QString ExtractFilePath(const QString &FileName)
{
    for (qsizetype i = FileName.size() - 1; i >= 0; --i) {
        if (endsFolder(FileName.at(i)))
            return FileName.left(i + 1);
    }
    return QString();
}
