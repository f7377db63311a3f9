#pragma once

#include "UniqueFd.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

// A started child process with its standard output and standard error on two
// pipes. Its destructor never leaves a zombie: a child that was not waited for
// is killed and reaped.
//
// The child's own end is watched apart from its pipes: processes it leaves
// behind (Wine's server and services) inherit the pipes and may hold them open
// long after it has gone.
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

    // Becomes readable when the child has ended, for a poll set; -1 where the
    // system offers no such descriptor (then poll with a time-out and ask ended()).
    int endFd() const { return m_endFd.get(); }
    // Reaps the child if it has ended, without blocking.
    bool ended();
    // Blocks until the child ends; returns its exit code, or -1 for a signal.
    int wait();
    const QString &errorString() const { return m_errorString; }

private:
    // waitpid with `options`; true once the child is reaped.
    bool reap(int options);

    pid_t m_pid = -1;
    int m_exitCode = -1;
    UniqueFd m_endFd;
    UniqueFd m_stdout;
    UniqueFd m_stderr;
    QString m_errorString;
};
