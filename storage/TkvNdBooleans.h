#pragma once

#include "storage/NdValueRecords.h"

#include <QList>
#include <QString>

// Named Boolean values of a node-data item, encoded as "1"/"0" between "|B"
// and "B|". Names are compared exactly and the first match wins; duplicates
// are allowed.
class TkvNdBooleans
{
public:
    bool AutoAdd() const { return FAutoAdd; }
    void SetAutoAdd(bool Value) { FAutoAdd = Value; }

    int Count() const { return GetCount(); }
    int GetCount() const;

    bool Values(const QString &sName) const { return GetValue(sName); }
    void SetValues(const QString &sName, bool Value) { SetValue(sName, Value); }
    bool Items(int Index) const { return GetItem(Index); }
    void SetItems(int Index, bool Value) { SetItem(Index, Value); }
    QString Names(int Index) const { return GetName(Index); }
    void SetNames(int Index, const QString &Value) { SetName(Index, Value); }
    QString DataString() const { return GetDataString(false); }

    // -1 when absent; an empty name is a name like any other.
    int GetValueIndex(const QString &Name) const;

    // False when absent.
    bool GetValue(const QString &sName) const;
    // Replaces the first match; an absent name is added through AddValue
    // when AutoAdd is set.
    void SetValue(const QString &sName, bool Value);

    // Positions are checked (EListError); names are not.
    bool GetItem(int Index) const;
    void SetItem(int Index, bool Value);
    QString GetName(int Index) const;
    void SetName(int Index, const QString &Value);

    // Appends; -1 (nothing added) when the name holds a reserved token.
    int AddValue(const QString &sName, bool bValue);

    // False when the name is absent or the position is outside 0..Count-1.
    bool DeleteValue(const QString &sName);
    bool DeleteValue(int Index);
    void Clear();

    QString GetDataString(bool IsList) const;

private:
    QList<TNdBooleanValue> FBooleansBuff;
    bool FAutoAdd = false;
};
