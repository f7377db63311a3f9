#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// One registry key, reached by value name. Reads of missing keys or values give
// empty results; nothing throws.
class IkvRegistryKey
{
public:
    virtual ~IkvRegistryKey() = default;

    virtual int GetIntValue(const QString &Name) = 0;
    virtual void SetIntValue(const QString &Name, int Value) = 0;
    virtual QString GetStrValue(const QString &Name) = 0;
    virtual void SetStrValue(const QString &Name, const QString &Value) = 0;
    virtual QByteArray GetBinValue(const QString &Name) = 0;
    virtual void SetBinValue(const QString &Name, const QByteArray &Value) = 0;
    virtual QStringList GetNames() = 0;
    virtual bool ValueDelete(const QString &Name) = 0;
    virtual bool ValueExists(const QString &Name) = 0;
    virtual void ClearValue() = 0;
};

using IkvRegistryKeyPtr = std::shared_ptr<IkvRegistryKey>;
