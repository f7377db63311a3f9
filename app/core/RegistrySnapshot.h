#pragma once

#include "platform/RegistryResult.h"
#include "platform/RegistryValue.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RegistryBackend;

// One registry value as it was: its type and data, or that it did not exist.
struct RegistryValueRecord
{
    QString Name;
    std::optional<RegistryValue> Value;

    friend bool operator==(const RegistryValueRecord &, const RegistryValueRecord &) = default;
};

// One key as it was. Whole: every value it had is listed, so a value that is
// not listed did not exist; otherwise only the listed values are known.
struct RegistryKeyRecord
{
    QString Path;
    bool Existed = false;
    bool Whole = false;
    QList<RegistryValueRecord> Values;

    friend bool operator==(const RegistryKeyRecord &, const RegistryKeyRecord &) = default;
};

// The state of some registry keys at one moment, exact to the value type and
// bytes, which can be written back later.
class RegistrySnapshot
{
public:
    RegistrySnapshot() = default;
    explicit RegistrySnapshot(QList<RegistryKeyRecord> keys) : m_keys(std::move(keys)) {}

    // Every value of each key (full key paths below the hive).
    static RegistrySnapshot Take(RegistryBackend &registry, const QStringList &keyPaths);

    // The part of this snapshot that the registry no longer matches: the kept
    // state of each value that changed since, and of keys that appeared or went.
    RegistrySnapshot ChangedIn(RegistryBackend &registry) const;

    // Puts every kept value back as it was and deletes values (and keys) that
    // did not exist, touching only what differs. Stops at the first change the
    // registry refuses; what was done so far is then in *Done, one line each
    // ("恢复 <key>\<name>", "删除 <key>\<name>", "删除 <key>").
    RegistryResult Restore(RegistryBackend &registry, QStringList *Done = nullptr) const;

    bool IsEmpty() const { return m_keys.isEmpty(); }
    const QList<RegistryKeyRecord> &Keys() const { return m_keys; }
    QStringList KeyPaths() const;

    // Value data goes as base64; a missing value has "absent": true.
    QJsonArray ToJson() const;
    // Empty with the reason in *Error when the array is not one ToJson wrote.
    static std::optional<RegistrySnapshot> FromJson(const QJsonArray &Array, QString *Error);

    friend bool operator==(const RegistrySnapshot &, const RegistrySnapshot &) = default;

private:
    QList<RegistryKeyRecord> m_keys;
};
