#pragma once

#include "platform/RegistryValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Storage behind HKEY_CURRENT_USER. Paths are key paths below the hive with
// backslashes ("Software\\Borland\\Delphi\\7.0"), matched without regard to
// case; "" is the hive itself. Every call is complete in itself (no handle is
// kept between calls) and safe to make from any thread. Nothing throws: reads
// of missing keys or values give empty results, failed changes give false and
// leave a reason in lastError().
class RegistryBackend
{
public:
    using WarningHandler = std::function<void(const QString &)>;

    virtual ~RegistryBackend() = default;

    virtual bool keyExists(const QString &path) = 0;
    virtual bool hasSubkeys(const QString &path) = 0;
    virtual std::optional<RegistryValue> value(const QString &path, const QString &name) = 0;
    // Value names in the registry's enumeration order; empty for a missing key.
    virtual QStringList valueNames(const QString &path) = 0;

    // Creates the key (and its parents) when missing.
    virtual bool setValue(const QString &path, const QString &name, const RegistryValue &value) = 0;
    // False when the key or the value is missing or the change failed.
    virtual bool deleteValue(const QString &path, const QString &name) = 0;
    // False when the key is missing, still has subkeys, or the change failed.
    virtual bool deleteKey(const QString &path) = 0;

    // Why the last change failed; empty after a change that succeeded.
    virtual QString lastError() const = 0;
    // What makes reads doubtful right now (stale or damaged data); empty when none.
    virtual QString warning() const = 0;
    // Called once each time a new read warning appears; the default logs it.
    virtual void setWarningHandler(WarningHandler handler) = 0;

    // The backend the whole process uses. Unless one was set, a WineRegistryBackend
    // on WinePrefix::userRegPath() is made on first use.
    static std::shared_ptr<RegistryBackend> current();
    static void setCurrent(std::shared_ptr<RegistryBackend> backend);
};
