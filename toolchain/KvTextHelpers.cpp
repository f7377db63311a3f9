/*
 * Thin string helpers: backslash stripping goes to WindowsPath, and splitting keeps empty pieces.
 */
#include "KvTextHelpers.h"

#include "platform/WindowsPath.h"

QString StripTrailingBackslash(const QString &Path)
{
    return WindowsPath::stripTrailingBackslash(Path);
}

TStringArray SplitString(const QString &Text, const QString &Delimiter)
{
    // QString::split with an empty separator would split between characters, so the text is kept
    // whole.
    if (Delimiter.isEmpty())
        return TStringArray{Text};
    return Text.split(Delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}
