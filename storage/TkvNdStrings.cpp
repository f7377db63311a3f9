/*
 * Keeps an ordered list of name/value string pairs and encodes it as text. Lookups by name scan
 * from the front and stop at the first exact match, so the name-based getter, setter and deletion
 * all act on the earliest of any duplicates. The positional accessors check the index through
 * EListError before touching the list, while DeleteValue(int) answers an out-of-range index with
 * false instead. AddValue is the only place where names and values are filtered; SetValue reaches
 * it only for an absent name with AutoAdd on.
 */
#include "storage/TkvNdStrings.h"

#include "storage/NdReservedTokens.h"

#include "platform/EListError.h"

int TkvNdStrings::GetCount() const
{
    return int(FStringsBuff.size());
}

int TkvNdStrings::GetValueIndex(const QString &Name) const
{
    if (Name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < FStringsBuff.size(); ++i) {
        if (FStringsBuff[i].lpName == Name)
            return int(i);
    }
    return -1;
}

QString TkvNdStrings::GetValue(const QString &sName) const
{
    const int index = GetValueIndex(sName);
    // GetValueIndex returns either -1 or a valid position, so the subscript needs no further
    // check.
    return index < 0 ? QString() : FStringsBuff[index].lpValue;
}

void TkvNdStrings::SetValue(const QString &sName, const QString &Value)
{
    const int index = GetValueIndex(sName);
    if (index >= 0)
        FStringsBuff[index].lpValue = Value;
    else if (FAutoAdd)
        AddValue(sName, Value);
}

QString TkvNdStrings::GetItem(int Index) const
{
    EListError::check(Index, FStringsBuff.size());
    return FStringsBuff[Index].lpValue;
}

void TkvNdStrings::SetItem(int Index, const QString &Value)
{
    EListError::check(Index, FStringsBuff.size());
    FStringsBuff[Index].lpValue = Value;
}

QString TkvNdStrings::GetName(int Index) const
{
    EListError::check(Index, FStringsBuff.size());
    return FStringsBuff[Index].lpName;
}

void TkvNdStrings::SetName(int Index, const QString &Value)
{
    EListError::check(Index, FStringsBuff.size());
    FStringsBuff[Index].lpName = Value;
}

int TkvNdStrings::AddValue(const QString &sName, const QString &sValue)
{
    if (sName.isEmpty() || sValue.isEmpty())
        return -1;
    if (NdReservedTokens::HasReservedToken(sName) || NdReservedTokens::HasReservedToken(sValue))
        return -1;
    FStringsBuff.append(TNdStringValue{sName, sValue});
    return int(FStringsBuff.size() - 1);
}

bool TkvNdStrings::DeleteValue(const QString &sName)
{
    // An absent or empty name gives -1, which the positional overload rejects, so both overloads
    // share one range test.
    return DeleteValue(GetValueIndex(sName));
}

bool TkvNdStrings::DeleteValue(int Index)
{
    if (Index < 0 || Index >= FStringsBuff.size())
        return false;
    FStringsBuff.removeAt(Index);
    return true;
}

void TkvNdStrings::Clear()
{
    FStringsBuff.clear();
}

QString TkvNdStrings::GetDataString(bool IsList) const
{
    QString result;
    for (qsizetype i = 0; i < FStringsBuff.size(); ++i) {
        if (IsList && i > 0)
            result += QStringLiteral("\r\n");
        // Example: entries a=1 and b=2 give |Sa^1S||Sb^2S| when IsList is false, and |Sa^1S| CR LF
        // |Sb^2S| when it is true; an empty list gives empty text.
        result += QStringLiteral("|S") + FStringsBuff[i].lpName + u'^' + FStringsBuff[i].lpValue + QStringLiteral("S|");
    }
    return result;
}
