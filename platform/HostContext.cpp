/*
 * Builds shared, immutable contexts that pair one prefix's path mapper with a registry backend
 * that reads that prefix's user.reg.
 */
#include "HostContext.h"

#include "platform/WinePrefix.h"
#include "platform/WineRegistryBackend.h"

HostContext::HostContext(const QString &prefixPath, std::shared_ptr<RegistryBackend> registry)
    : m_paths(prefixPath), m_registry(std::move(registry))
{
}

HostContextPtr HostContext::fromEnvironment()
{
    return forPrefix(WinePrefix::path());
}

HostContextPtr HostContext::forPrefix(const QString &prefixPath)
{
    const WinePathMapper paths(prefixPath);
    // The mapper's cleaned prefix, not the raw argument, names both the context and user.reg, so
    // the two agree even when the argument has a trailing slash or dot segments.
    return std::make_shared<const HostContext>(
        paths.prefix(), std::make_shared<WineRegistryBackend>(paths.prefix() + QStringLiteral("/user.reg")));
}
