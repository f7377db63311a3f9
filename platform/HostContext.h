#pragma once

#include "platform/RegistryBackend.h"
#include "platform/WinePathMapper.h"

#include <QString>

#include <memory>

class HostContext;
using HostContextPtr = std::shared_ptr<const HostContext>;

// One Wine prefix as the toolchain sees it: the prefix folder, how its Windows
// paths map to host paths, and its registry (HKEY_CURRENT_USER). Everything
// that works on the IDEs of one prefix shares one context, so a path is never
// mapped through one prefix while the registry of another is read.
class HostContext
{
public:
    // The prefix the environment names ($WINEPREFIX, or ~/.wine).
    static HostContextPtr fromEnvironment();
    // The prefix in `prefixPath`, its registry in <prefix>/user.reg.
    static HostContextPtr forPrefix(const QString &prefixPath);

    // A prefix whose registry comes from elsewhere.
    HostContext(const QString &prefixPath, std::shared_ptr<RegistryBackend> registry);

    const QString &prefixPath() const { return m_paths.prefix(); }
    const WinePathMapper &paths() const { return m_paths; }
    const std::shared_ptr<RegistryBackend> &registry() const { return m_registry; }

private:
    WinePathMapper m_paths;
    std::shared_ptr<RegistryBackend> m_registry;
};
