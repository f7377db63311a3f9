/*
 * Keeps an ordered list of named flags and encodes them as text blocks. Lookup is a linear search
 * on the exact name, so the first of any duplicates wins. Reads and deletes by name treat an
 * absent name as false rather than as an error, while positional access goes through
 * EListError::check. New entries come only from AddValue, which refuses names holding a reserved
 * token, and SetValue calls it only when AutoAdd is set.
 */
#include "storage/TkvNdBooleans.h"

#include "storage/NdReservedTokens.h"

#include "platform/EListError.h"

int TkvNdBooleans::GetCount() const
{
    return int(FBooleansBuff.size());
}

int TkvNdBooleans::GetValueIndex(const QString &Name) const
{
    for (qsizetype i = 0; i < FBooleansBuff.size(); ++i) {
        if (FBooleansBuff[i].lpName == Name)
            return int(i);
    }
    return -1;
}

bool TkvNdBooleans::GetValue(const QString &sName) const
{
    const int index = GetValueIndex(sName);
    // An absent name and a stored false both give false.
    return index >= 0 && FBooleansBuff[index].lpValue;
}

void TkvNdBooleans::SetValue(const QString &sName, bool Value)
{
    const int index = GetValueIndex(sName);
    if (index >= 0)
        FBooleansBuff[index].lpValue = Value;
    else if (FAutoAdd)
        AddValue(sName, Value);
}

bool TkvNdBooleans::GetItem(int Index) const
{
    EListError::check(Index, FBooleansBuff.size());
    return FBooleansBuff[Index].lpValue;
}

void TkvNdBooleans::SetItem(int Index, bool Value)
{
    EListError::check(Index, FBooleansBuff.size());
    FBooleansBuff[Index].lpValue = Value;
}

QString TkvNdBooleans::GetName(int Index) const
{
    EListError::check(Index, FBooleansBuff.size());
    return FBooleansBuff[Index].lpName;
}

void TkvNdBooleans::SetName(int Index, const QString &Value)
{
    EListError::check(Index, FBooleansBuff.size());
    FBooleansBuff[Index].lpName = Value;
}

int TkvNdBooleans::AddValue(const QString &sName, bool bValue)
{
    if (NdReservedTokens::HasReservedToken(sName))
        return -1;
    FBooleansBuff.append(TNdBooleanValue{sName, bValue});
    return int(FBooleansBuff.size() - 1);
}

bool TkvNdBooleans::DeleteValue(const QString &sName)
{
    // An absent name gives -1, which the positional overload rejects.
    return DeleteValue(GetValueIndex(sName));
}

bool TkvNdBooleans::DeleteValue(int Index)
{
    if (Index < 0 || Index >= FBooleansBuff.size())
        return false;
    FBooleansBuff.removeAt(Index);
    return true;
}

void TkvNdBooleans::Clear()
{
    FBooleansBuff.clear();
}

QString TkvNdBooleans::GetDataString(bool IsList) const
{
    QString result;
    for (qsizetype i = 0; i < FBooleansBuff.size(); ++i) {
        // With IsList, CR LF goes between entries only; without it the blocks run together.
        if (IsList && i > 0)
            result += QStringLiteral("\r\n");
        // For example, the name "on" with true gives "|Bon^1B|".
        result += QStringLiteral("|B") + FBooleansBuff[i].lpName + u'^' + (FBooleansBuff[i].lpValue ? u'1' : u'0')
                  + QStringLiteral("B|");
    }
    return result;
}
