#pragma once

#include "UniqueFd.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

// A started child process with its standard output and standard error on two
// pipes. Its destructor never leaves a zombie: a child that was not waited for
// is killed and reaped.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // argv[0] is the program (a path, or a name looked up in PATH).
    // Standard input is /dev/null; our ends of the pipes do not block.
    // False with errorString() when it failed.
    bool start(const QStringList &argv, const QString &workingDirectory, const QStringList &extraEnvironment);

    int stdoutFd() const { return m_stdout.get(); }
    int stderrFd() const { return m_stderr.get(); }
    void closeStdout() { m_stdout.reset(); }
    void closeStderr() { m_stderr.reset(); }

    // Blocks until the child ends; returns its exit code, or -1 for a signal.
    int wait();
    const QString &errorString() const { return m_errorString; }

private:
    pid_t m_pid = -1;
    UniqueFd m_stdout;
    UniqueFd m_stderr;
    QString m_errorString;
};
