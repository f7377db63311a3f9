#include "TkvRegistryRoot.h"

#include "platform/RegistryBackend.h"
#include "toolchain/TkvRegistryKey.h"

TkvRegistryRoot::TkvRegistryRoot(RegistryHive hive)
    : FHkey(hive)
{
}

IkvRegistryKeyPtr TkvRegistryRoot::OpenKey(const QString &Path) const
{
    return std::make_shared<TkvRegistryKey>(FHkey, Path);
}

bool TkvRegistryRoot::KeyExists(const QString &Path) const
{
    return RegistryBackend::current()->keyExists(Path);
}

bool TkvRegistryRoot::DeleteKey(const QString &Path) const
{
    return RegistryBackend::current()->deleteKey(Path);
}
