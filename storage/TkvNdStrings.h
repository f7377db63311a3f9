#pragma once

#include "storage/NdValueRecords.h"

#include <QList>
#include <QString>

// Named string values of a node-data item. Names are compared exactly and the
// first match wins; duplicates are allowed.
class TkvNdStrings
{
public:
    bool AutoAdd() const { return FAutoAdd; }
    void SetAutoAdd(bool Value) { FAutoAdd = Value; }

    int Count() const { return GetCount(); }
    int GetCount() const;

    QString Values(const QString &sName) const { return GetValue(sName); }
    void SetValues(const QString &sName, const QString &Value) { SetValue(sName, Value); }
    QString Items(int Index) const { return GetItem(Index); }
    void SetItems(int Index, const QString &Value) { SetItem(Index, Value); }
    QString Names(int Index) const { return GetName(Index); }
    void SetNames(int Index, const QString &Value) { SetName(Index, Value); }
    QString DataString() const { return GetDataString(false); }

    // -1 when absent, for an empty list and for an empty name.
    int GetValueIndex(const QString &Name) const;

    // Empty text when absent.
    QString GetValue(const QString &sName) const;
    // Replaces the first match without testing the value; an absent name is
    // added through AddValue when AutoAdd is set.
    void SetValue(const QString &sName, const QString &Value);

    // Positions are checked (EListError); the texts are not.
    QString GetItem(int Index) const;
    void SetItem(int Index, const QString &Value);
    QString GetName(int Index) const;
    void SetName(int Index, const QString &Value);

    // Appends; -1 (nothing added) when the name or the value is empty or
    // holds a reserved token.
    int AddValue(const QString &sName, const QString &sValue);

    // False when the name is absent or the position is outside 0..Count-1.
    bool DeleteValue(const QString &sName);
    bool DeleteValue(int Index);
    void Clear();

    // "|S" name "^" value "S|" per entry, CR LF between entries when IsList.
    QString GetDataString(bool IsList) const;

private:
    QList<TNdStringValue> FStringsBuff;
    bool FAutoAdd = false;
};
