#pragma once

#include "platform/RegistryResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// One registry key, reached by value name. Reads of missing keys or values give
// empty results; nothing throws. Each change returns its own result, with the
// reason when it failed.
class IkvRegistryKey
{
public:
    virtual ~IkvRegistryKey() = default;

    virtual int GetIntValue(const QString &Name) = 0;
    virtual RegistryResult SetIntValue(const QString &Name, int Value) = 0;
    virtual QString GetStrValue(const QString &Name) = 0;
    virtual RegistryResult SetStrValue(const QString &Name, const QString &Value) = 0;
    virtual QByteArray GetBinValue(const QString &Name) = 0;
    virtual RegistryResult SetBinValue(const QString &Name, const QByteArray &Value) = 0;
    virtual QStringList GetNames() = 0;
    virtual RegistryResult ValueDelete(const QString &Name) = 0;
    virtual bool ValueExists(const QString &Name) = 0;
    // Stops at the first value that could not be deleted, with its reason.
    virtual RegistryResult ClearValue() = 0;
};

using IkvRegistryKeyPtr = std::shared_ptr<IkvRegistryKey>;
