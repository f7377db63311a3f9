#pragma once

// Sets or unsets an environment variable for a scope and restores its previous
// value, or its absence, when the scope ends (a failing assertion included).

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class ScopedEnv
{
public:
    // std::nullopt unsets the variable.
    ScopedEnv(const char *name, const std::optional<QByteArray> &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_saved;
};
