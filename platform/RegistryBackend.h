#pragma once

#include "platform/RegistryResult.h"
#include "platform/RegistryValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Storage behind HKEY_CURRENT_USER. Paths are key paths below the hive with
// backslashes ("Software\\Borland\\Delphi\\7.0"), matched without regard to
// case; "" is the hive itself. Every call is complete in itself (no handle is
// kept between calls) and safe to make from any thread. Nothing throws: reads
// of missing keys or values give empty results, and every change returns its
// own result with the reason when it failed.
class RegistryBackend
{
public:
    using WarningHandler = std::function<void(const QString &)>;
    using StatusHandler = std::function<void(const QString &)>;

    virtual ~RegistryBackend() = default;

    // Reads look at the storage first, so they see changes made elsewhere.
    virtual bool keyExists(const QString &path) = 0;
    virtual bool hasSubkeys(const QString &path) = 0;
    virtual std::optional<RegistryValue> value(const QString &path, const QString &name) = 0;
    // Value names in the registry's enumeration order; empty for a missing key.
    virtual QStringList valueNames(const QString &path) = 0;

    // The same reads without looking for changes first: they answer from what
    // the last read or change saw. For reading many values of one key after a
    // read that looked.
    virtual std::optional<RegistryValue> heldValue(const QString &path, const QString &name) = 0;
    virtual QStringList heldValueNames(const QString &path) = 0;

    // Creates the key (and its parents) when missing.
    virtual RegistryResult setValue(const QString &path, const QString &name, const RegistryValue &value) = 0;
    // Fails when the key or the value is missing or the change failed.
    virtual RegistryResult deleteValue(const QString &path, const QString &name) = 0;
    // Fails when the key is missing, still has subkeys, or the change failed.
    virtual RegistryResult deleteKey(const QString &path) = 0;

    // What makes reads doubtful right now (stale or damaged data); empty when none.
    virtual QString warning() const = 0;
    // Called once each time a new read warning appears; the default logs it.
    virtual void setWarningHandler(WarningHandler handler) = 0;
    // Told, on the thread making a change, when the change has to wait for
    // something (a status text to show) and with an empty text when the wait
    // is over.
    virtual void setStatusHandler(StatusHandler handler) = 0;
};
