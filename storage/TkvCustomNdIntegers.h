#pragma once

#include "storage/NdValueRecords.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// Named 64-bit values of a node-data item; the base of the integer and the
// date-time lists, which differ in their markers and extras. Names are
// compared exactly and the first match wins; duplicates are allowed.
class TkvCustomNdIntegers
{
public:
    TkvCustomNdIntegers() = default;
    virtual ~TkvCustomNdIntegers();

    TkvCustomNdIntegers(const TkvCustomNdIntegers &) = delete;
    TkvCustomNdIntegers &operator=(const TkvCustomNdIntegers &) = delete;

    bool AutoAdd() const { return FAutoAdd; }
    void SetAutoAdd(bool Value) { FAutoAdd = Value; }

    int Count() const { return GetCount(); }
    int GetCount() const;

    qint64 Values(const QString &sName) const { return GetValue(sName); }
    void SetValues(const QString &sName, qint64 Value) { SetValue(sName, Value); }
    qint64 Items(int Index) const { return GetItem(Index); }
    void SetItems(int Index, qint64 Value) { SetItem(Index, Value); }
    QString Names(int Index) const { return GetName(Index); }
    void SetNames(int Index, const QString &Value) { SetName(Index, Value); }

    // -1 when absent; an empty name is a name like any other.
    int GetValueIndex(const QString &Name) const;

    // 0 when absent.
    qint64 GetValue(const QString &sName) const;
    // Replaces the first match; an absent name is added through DoAddValue
    // when AutoAdd is set.
    void SetValue(const QString &sName, qint64 Value);

    // Positions are checked (EListError); names are not.
    qint64 GetItem(int Index) const;
    void SetItem(int Index, qint64 Value);
    QString GetName(int Index) const;
    void SetName(int Index, const QString &Value);

    // False when the name is absent or the position is outside 0..Count-1.
    bool DeleteValue(const QString &sName);
    bool DeleteValue(int Index);
    void Clear();

protected:
    // Appends; -1 (nothing added) when the name holds a reserved token.
    virtual int DoAddValue(const QString &name, qint64 value);

    // The block encoding with the given markers.
    QString BlockString(bool IsList, const QString &Opening, const QString &Closing) const;

private:
    QList<TNdIntegerValue> FIntegersBuff;
    bool FAutoAdd = false;
};
