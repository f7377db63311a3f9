/*
 * Starts a program with posix_spawnp, with standard input on /dev/null and standard output and
 * error on two close-on-exec pipes whose read ends stay with the object. It then tracks the child
 * through waitpid. ended and wait share reap, which clears the pid, so the destructor kills and
 * waits only for a child that has not yet been reaped.
 */
#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// posix_spawn's file actions, released on every path.
class SpawnFileActions
{
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnFileActions(const SpawnFileActions &) = delete;
    SpawnFileActions &operator=(const SpawnFileActions &) = delete;
    posix_spawn_file_actions_t *get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

bool makePipe(UniqueFd &readEnd, UniqueFd &writeEnd)
{
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of the programs started here. The child still gets its
    // ends because dup2 onto descriptors 1 and 2 gives copies without the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

std::vector<QByteArray> environmentWith(const QStringList &extra)
{
    std::vector<QByteArray> env;
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        // The name keeps its '=' so that PATH does not also match PATHEXT. For example, for
        // "HOME=/x" the name is "HOME=", and an extra "HOME=/y" replaces that entry.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool overridden = false;
        for (const QString &x : extra)
            overridden = overridden || x.toLocal8Bit().startsWith(name);
        if (!overridden)
            env.push_back(entry);
    }
    for (const QString &x : extra)
        env.push_back(x.toLocal8Bit());
    return env;
}

// A descriptor (closed on exec) that becomes readable when the child ends. The
// pid cannot be reused meanwhile: the child stays unreaped until we wait for it.
int openEndFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

ChildProcess::~ChildProcess()
{
    m_stdout.reset();
    m_stderr.reset();
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

bool ChildProcess::start(const QStringList &argv, const QString &workingDirectory, const QStringList &extraEnvironment)
{
    UniqueFd outWrite, errWrite;
    if (argv.isEmpty() || !makePipe(m_stdout, outWrite) || !makePipe(m_stderr, errWrite)) {
        m_errorString = QStringLiteral("Cannot create pipes: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    SpawnFileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), errWrite.get(), 2);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(actions.get(), folder.constData());

    // args owns the encoded bytes and argPointers points into it, so args must live until the
    // spawn call. Both pointer arrays end with the null entry that exec expects.
    std::vector<QByteArray> args;
    for (const QString &a : argv)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> argPointers;
    for (QByteArray &a : args)
        argPointers.push_back(a.data());
    argPointers.push_back(nullptr);
    std::vector<QByteArray> env = environmentWith(extraEnvironment);
    std::vector<char *> envPointers;
    for (QByteArray &e : env)
        envPointers.push_back(e.data());
    envPointers.push_back(nullptr);

    // posix_spawnp returns its error number instead of setting errno, hence strerror(rc) below.
    // outWrite and errWrite close when they leave scope, so end-of-file comes once the child and
    // whatever it left behind close their copies.
    const int rc = ::posix_spawnp(&m_pid, argPointers[0], actions.get(), nullptr, argPointers.data(), envPointers.data());
    if (rc != 0) {
        m_pid = -1;
        m_stdout.reset();
        m_stderr.reset();
        m_errorString = QStringLiteral("Cannot start \"%1\": %2").arg(argv.first(), QString::fromLocal8Bit(std::strerror(rc)));
        return false;
    }
    // Our ends are read without blocking, so both pipes can be drained in turn.
    for (int fd : {m_stdout.get(), m_stderr.get()})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // This may be -1, in which case endFd() reports none and callers poll ended() instead.
    m_endFd.reset(openEndFd(m_pid));
    return true;
}

bool ChildProcess::ended()
{
    return reap(WNOHANG);
}

int ChildProcess::wait()
{
    reap(0);
    return m_exitCode;
}

bool ChildProcess::reap(int options)
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(m_pid, &status, options);
    } while (rc < 0 && errno == EINTR);
    // rc is 0 only under WNOHANG, while the child is still running.
    if (rc == 0)
        return false;
    m_pid = -1;
    m_endFd.reset();
    // A signal, or a waitpid error other than EINTR, gives -1.
    m_exitCode = rc > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}
