/*
 * Hands out key objects and key checks for one hive over a shared registry backend.
 */
#include "TkvRegistryRoot.h"

#include "platform/RegistryBackend.h"
#include "toolchain/TkvRegistryKey.h"

TkvRegistryRoot::TkvRegistryRoot(std::shared_ptr<RegistryBackend> registry, RegistryHive hive)
    : m_registry(std::move(registry))
    , FHkey(hive)
{
}

IkvRegistryKeyPtr TkvRegistryRoot::OpenKey(const QString &Path) const
{
    return std::make_shared<TkvRegistryKey>(m_registry, FHkey, Path);
}

bool TkvRegistryRoot::KeyExists(const QString &Path) const
{
    // Only the path reaches the backend; the stored hive is not passed on.
    return m_registry->keyExists(Path);
}

RegistryResult TkvRegistryRoot::DeleteKey(const QString &Path) const
{
    return m_registry->deleteKey(Path);
}
