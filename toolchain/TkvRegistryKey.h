#pragma once

#include "toolchain/IkvRegistryKey.h"
#include "toolchain/RegistryHive.h"

#include <QString>

class RegistryBackend;

// A key object that keeps only its hive and path: every call goes to the
// current registry backend on its own, so an object may live as long as wanted
// and several may exist for one key. Failed writes show in
// RegistryBackend::current()->lastError().
class TkvRegistryKey : public IkvRegistryKey
{
public:
    TkvRegistryKey(RegistryHive AHKEY, const QString &AKey);

    int GetIntValue(const QString &Name) override;
    void SetIntValue(const QString &Name, int Value) override;
    QString GetStrValue(const QString &Name) override;
    void SetStrValue(const QString &Name, const QString &Value) override;
    // Raw bytes of a REG_BINARY value; other types read as empty.
    QByteArray GetBinValue(const QString &Name) override;
    void SetBinValue(const QString &Name, const QByteArray &Value) override;
    QStringList GetNames() override;
    bool ValueDelete(const QString &Name) override;
    bool ValueExists(const QString &Name) override;
    void ClearValue() override;

    RegistryHive hive() const { return FHkey; }
    const QString &path() const { return FKey; }

private:
    RegistryHive FHkey;
    QString FKey;
};
