/*
 * Keeps one process-wide backend behind a mutex; current() creates a WineRegistryBackend for the
 * environment's user.reg on first use unless setCurrent installed one.
 */
#include "RegistryBackend.h"

#include "platform/WineRegistryBackend.h"
#include "platform/WinePrefix.h"

#include <mutex>

namespace {

// Function-local statics are built on first call, so they exist whenever current() runs.
std::mutex &currentMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RegistryBackend> &currentBackend()
{
    static std::shared_ptr<RegistryBackend> backend;
    return backend;
}

} // namespace

std::shared_ptr<RegistryBackend> RegistryBackend::current()
{
    std::lock_guard lock(currentMutex());
    auto &backend = currentBackend();
    if (!backend)
        backend = std::make_shared<WineRegistryBackend>(WinePrefix::userRegPath());
    return backend;
}

void RegistryBackend::setCurrent(std::shared_ptr<RegistryBackend> backend)
{
    std::lock_guard lock(currentMutex());
    // Setting null makes the next current() create the default backend again.
    currentBackend() = std::move(backend);
}
