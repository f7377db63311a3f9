#pragma once

#include "platform/RegistryValue.h"
#include "toolchain/IkvRegistryKey.h"
#include "toolchain/RegistryHive.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class RegistryBackend;

// A key object that keeps only its registry, hive and path: every call goes to
// the registry on its own, so an object may live as long as wanted and several
// may exist for one key. The registry is checked for changes made elsewhere at
// the object's first read; later reads answer from what the registry holds
// (its own changes included), so reading a key's many values checks once.
// Open a new key object to look again.
class TkvRegistryKey : public IkvRegistryKey
{
public:
    TkvRegistryKey(std::shared_ptr<RegistryBackend> registry, RegistryHive AHKEY, const QString &AKey);

    int GetIntValue(const QString &Name) override;
    RegistryResult SetIntValue(const QString &Name, int Value) override;
    QString GetStrValue(const QString &Name) override;
    RegistryResult SetStrValue(const QString &Name, const QString &Value) override;
    // Raw bytes of a REG_BINARY value; other types read as empty.
    QByteArray GetBinValue(const QString &Name) override;
    RegistryResult SetBinValue(const QString &Name, const QByteArray &Value) override;
    QStringList GetNames() override;
    RegistryResult ValueDelete(const QString &Name) override;
    bool ValueExists(const QString &Name) override;
    RegistryResult ClearValue() override;

    RegistryHive hive() const { return FHkey; }
    const QString &path() const { return FKey; }

private:
    std::optional<RegistryValue> Value(const QString &Name);
    // True for the first read only.
    bool FirstRead() { return !m_looked.exchange(true); }

    std::shared_ptr<RegistryBackend> m_registry;
    RegistryHive FHkey;
    QString FKey;
    std::atomic<bool> m_looked{false};
};
