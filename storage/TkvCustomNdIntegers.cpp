/*
 * Keeps an ordered list of named 64-bit integers and writes it out as marked text blocks. Lookup
 * is a linear search on the exact name, so the first of any duplicates wins. Lookups by name fall
 * back to 0, -1 or false when the name is absent, while positional access goes through
 * EListError::check. New entries enter only through DoAddValue, which refuses names holding a
 * reserved token, and SetValue calls it only when AutoAdd is set. Subclasses encode the list with
 * BlockString, passing their own markers.
 */
#include "storage/TkvCustomNdIntegers.h"

#include "storage/NdReservedTokens.h"

#include "platform/EListError.h"

TkvCustomNdIntegers::~TkvCustomNdIntegers() = default;

int TkvCustomNdIntegers::GetCount() const
{
    return int(FIntegersBuff.size());
}

int TkvCustomNdIntegers::GetValueIndex(const QString &Name) const
{
    for (qsizetype i = 0; i < FIntegersBuff.size(); ++i) {
        if (FIntegersBuff[i].lpName == Name)
            return int(i);
    }
    return -1;
}

qint64 TkvCustomNdIntegers::GetValue(const QString &sName) const
{
    const int index = GetValueIndex(sName);
    // An absent name and a stored 0 give the same result; GetValueIndex tells them apart.
    return index < 0 ? 0 : FIntegersBuff[index].lpValue;
}

void TkvCustomNdIntegers::SetValue(const QString &sName, qint64 Value)
{
    const int index = GetValueIndex(sName);
    if (index >= 0)
        FIntegersBuff[index].lpValue = Value;
    else if (FAutoAdd)
        DoAddValue(sName, Value);
}

qint64 TkvCustomNdIntegers::GetItem(int Index) const
{
    EListError::check(Index, FIntegersBuff.size());
    return FIntegersBuff[Index].lpValue;
}

void TkvCustomNdIntegers::SetItem(int Index, qint64 Value)
{
    EListError::check(Index, FIntegersBuff.size());
    FIntegersBuff[Index].lpValue = Value;
}

QString TkvCustomNdIntegers::GetName(int Index) const
{
    EListError::check(Index, FIntegersBuff.size());
    return FIntegersBuff[Index].lpName;
}

void TkvCustomNdIntegers::SetName(int Index, const QString &Value)
{
    EListError::check(Index, FIntegersBuff.size());
    FIntegersBuff[Index].lpName = Value;
}

bool TkvCustomNdIntegers::DeleteValue(const QString &sName)
{
    // An absent name gives -1, which the positional overload rejects, so no exception is raised.
    return DeleteValue(GetValueIndex(sName));
}

bool TkvCustomNdIntegers::DeleteValue(int Index)
{
    if (Index < 0 || Index >= FIntegersBuff.size())
        return false;
    FIntegersBuff.removeAt(Index);
    return true;
}

void TkvCustomNdIntegers::Clear()
{
    FIntegersBuff.clear();
}

int TkvCustomNdIntegers::DoAddValue(const QString &name, qint64 value)
{
    if (NdReservedTokens::HasReservedToken(name))
        return -1;
    FIntegersBuff.append(TNdIntegerValue{name, value});
    // The new entry is always last, since append never reorders the list.
    return int(FIntegersBuff.size() - 1);
}

QString TkvCustomNdIntegers::BlockString(bool IsList, const QString &Opening, const QString &Closing) const
{
    QString result;
    for (qsizetype i = 0; i < FIntegersBuff.size(); ++i) {
        // With IsList, CR LF goes between entries only, with none before the first or after the
        // last; without it the blocks run together.
        if (IsList && i > 0)
            result += QStringLiteral("\r\n");
        // For example, Opening "|I", name "a", value -5 and Closing "I|" give "|Ia^-5I|".
        result += Opening + FIntegersBuff[i].lpName + u'^' + QString::number(FIntegersBuff[i].lpValue) + Closing;
    }
    return result;
}
