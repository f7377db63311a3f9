#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Sets or unsets one environment variable for a scope; the destructor puts back
// the previous value, or its absence.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : ScopedEnv(name) { qputenv(m_name, value); }
    explicit ScopedEnv(const char *name) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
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
