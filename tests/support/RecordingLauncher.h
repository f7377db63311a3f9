#pragma once

// A ProgramLauncher for tests: keeps what it was asked to start instead of
// starting it. Start may be called from a build worker; read the list after
// the run has ended.

#include "app/core/ProgramLauncher.h"

#include <QList>

#include <mutex>

class RecordingLauncher : public ProgramLauncher
{
public:
    bool Start(const Command &Command, QString *) override
    {
        std::lock_guard lock(m_mutex);
        m_started << Command;
        return true;
    }

    QList<Command> started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    mutable std::mutex m_mutex;
    QList<Command> m_started;
};
