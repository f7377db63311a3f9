#pragma once

#include <QString>

// What one registry change came to: done, or the reason it was not. Each call
// returns its own, so threads that change the registry at the same time never
// read each other's reasons.
class RegistryResult
{
public:
    // A change that was made.
    RegistryResult() = default;
    static RegistryResult failure(QString reason) { return RegistryResult(std::move(reason)); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Why the change was not made; empty after a change that was.
    const QString &error() const { return m_error; }

private:
    explicit RegistryResult(QString reason) : m_ok(false), m_error(std::move(reason)) {}

    bool m_ok = true;
    QString m_error;
};
