#pragma once

#include "toolchain/IkvRegistryKey.h"
#include "toolchain/RegistryHive.h"

#include <QString>

#include <memory>

class RegistryBackend;

// A root hive of one registry that hands out key objects.
class TkvRegistryRoot
{
public:
    explicit TkvRegistryRoot(std::shared_ptr<RegistryBackend> registry, RegistryHive hive = RegistryHive::CurrentUser);

    // Never fails: the key need not exist, and the first write creates it.
    IkvRegistryKeyPtr OpenKey(const QString &Path) const;
    bool KeyExists(const QString &Path) const;
    // Fails when the key is missing or still has subkeys.
    RegistryResult DeleteKey(const QString &Path) const;

    RegistryHive hive() const { return FHkey; }

private:
    std::shared_ptr<RegistryBackend> m_registry;
    RegistryHive FHkey;
};
