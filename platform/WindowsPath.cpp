/*
 * Text-only helpers for Windows paths; folderOf and fileNameOf both cut after the last backslash
 * or colon, so the folder followed by the name always gives back the input.
 */
#include "WindowsPath.h"

#include <algorithm>

bool WindowsPath::isDriveLetter(QChar c)
{
    // Lower-casing first accepts both cases; only a to z pass the range check.
    const char16_t lower = c.toLower().unicode();
    return lower >= u'a' && lower <= u'z';
}

bool WindowsPath::startsWithDrive(QStringView path)
{
    return path.size() >= 2 && isDriveLetter(path.at(0)) && path.at(1) == u':';
}

QString WindowsPath::folderOf(const QString &path)
{
    // With neither a backslash nor a colon, cut is -1: a.dpr gives folder "" here and name a.dpr
    // in fileNameOf.
    const qsizetype cut = std::max(path.lastIndexOf(Backslash), path.lastIndexOf(u':'));
    return path.left(cut + 1);
}

QString WindowsPath::fileNameOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(Backslash), path.lastIndexOf(u':'));
    return path.mid(cut + 1);
}

QString WindowsPath::withoutTrailingBackslash(const QString &path)
{
    return path.endsWith(Backslash) ? path.chopped(1) : path;
}

QString WindowsPath::withTrailingBackslash(const QString &path)
{
    return path.endsWith(Backslash) ? path : path + Backslash;
}

QString WindowsPath::stripTrailingBackslash(const QString &path)
{
    QString result = withoutTrailingBackslash(path);
    if (result.size() == 2)
        result += Backslash;
    return result;
}

QString WindowsPath::join(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : withTrailingBackslash(folder) + name;
}
