#include "KvTextHelpers.h"

QString StripTrailingBackslash(const QString &Path)
{
    QString result = Path;
    if (result.endsWith(QLatin1Char('\\')))
        result.chop(1);
    if (result.size() == 2)
        result += QLatin1Char('\\');
    return result;
}

TStringArray SplitString(const QString &Text, const QString &Delimiter)
{
    if (Delimiter.isEmpty())
        return TStringArray{Text};
    return Text.split(Delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}
