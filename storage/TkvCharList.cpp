/*
 * Keeps the characters in one QString; indexed reads go through EListError's range check, and
 * writes either replace or append.
 */
#include "storage/TkvCharList.h"

#include "platform/EListError.h"

qsizetype TkvCharList::GetCount() const
{
    return FChars.size();
}

QChar TkvCharList::Chars(qsizetype Index) const
{
    EListError::check(Index, FChars.size());
    return FChars.at(Index);
}

QString TkvCharList::GetToString() const
{
    return FChars;
}

void TkvCharList::WriteString(const QString &Value, bool Clear)
{
    if (Value.isEmpty())
        return;
    if (Clear || FChars.isEmpty())
        FChars = Value;
    else
        FChars.append(Value);
}

void TkvCharList::ClearArray()
{
    FChars.clear();
}
