#pragma once

#include "platform/HostContext.h"
#include "toolchain/DelphiVersionTable.h"
#include "toolchain/KvTextHelpers.h"

#include <QString>

class TkvRegistryRoot;

// One of an IDE version's reopen lists: the string data of every value of its
// key whose name contains "File_", in enumeration order. Changes stay in
// memory until Update(true) writes them back.
class TkvDelphiReopenList
{
public:
    virtual ~TkvDelphiReopenList() = default;

    int Count() const { return static_cast<int>(FEntries.size()); }
    // false: load again from the registry; true: write the list back, stopping
    // at the first change the registry refuses. False with the reason in *Why
    // when the write failed.
    bool Update(bool bWrite, QString *Why = nullptr);
    // An index outside 0..Count-1 changes nothing.
    void Delete(int Index);
    void Clear() { FEntries.clear(); }
    const TDelphiVersionData &Data() const { return FData; }

protected:
    TkvDelphiReopenList(const TDelphiVersionData &AData, const QString &keyName, HostContextPtr host);

    // Range-checked access for the named properties of the two lists.
    const QString &Entry(int Index) const;
    void SetEntry(int Index, const QString &Value);

private:
    QString KeyPath() const;
    TkvRegistryRoot Registry() const;
    void Load();
    bool Write(QString *Why);

    TStringArray FEntries;
    TDelphiVersionData FData;
    QString FKeyName;
    HostContextPtr FHost;
};
