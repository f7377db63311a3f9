#pragma once

#include "toolchain/IkvRegistryKey.h"
#include "toolchain/RegistryHive.h"

#include <QString>

// A root hive that hands out key objects.
class TkvRegistryRoot
{
public:
    explicit TkvRegistryRoot(RegistryHive hive = RegistryHive::CurrentUser);

    // Never fails: the key need not exist, and the first write creates it.
    IkvRegistryKeyPtr OpenKey(const QString &Path) const;
    bool KeyExists(const QString &Path) const;
    // False when the key is missing or still has subkeys.
    bool DeleteKey(const QString &Path) const;

    RegistryHive hive() const { return FHkey; }

private:
    RegistryHive FHkey;
};
