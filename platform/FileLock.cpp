/*
 * Holds an exclusive flock on a file, created when missing, for as long as the open descriptor
 * lives. lock retries every 10 ms until a time-out; unlock and the destructor release it.
 */
#include "FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

FileLock::FileLock(QString path)
    : m_path(std::move(path))
{
}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::lock(int timeoutMs, QString *error)
{
    // Already held: a second open would be a separate lock that this one blocks.
    if (m_fd.valid())
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    int opened;
    do
        opened = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (opened < 0 && errno == EINTR);
    UniqueFd fd(opened);
    if (!fd.valid()) {
        if (error)
            *error = QStringLiteral("Cannot open the lock file \"%1\": %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    constexpr int StepMs = 10;
    for (int waited = 0;; waited += StepMs) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            m_fd = std::move(fd);
            return true;
        }
        // An interrupted call counts as a wait step; any other error ends at once.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            if (error)
                *error = QStringLiteral("Cannot lock \"%1\": %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        // Checked after a try, so a time-out of 0 still tries once; 25 ms gives tries at 0, 10, 20
        // and 30.
        if (waited >= timeoutMs) {
            if (error)
                *error = QStringLiteral("Another process keeps \"%1\" locked; try again later").arg(m_path);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
    }
    return false;
}

void FileLock::unlock()
{
    // A no-op after a failed lock, so the destructor is harmless then.
    if (!m_fd.valid())
        return;
    ::flock(m_fd.get(), LOCK_UN);
    m_fd.reset();
}
