#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Plays a running wineserver: a child process holds an fcntl write lock on
// byte 0 of a lock file until the holder is destroyed. (A lock held by the test
// process itself would not conflict with its own queries.) Like the server, it
// can work in the lock's folder.
class WineServerLockHolder
{
public:
    enum Folder { StayHere, SitInLockFolder };

    explicit WineServerLockHolder(const QString &lockFile, Folder folder = StayHere)
    {
        QDir().mkpath(QFileInfo(lockFile).absolutePath());
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        const QByteArray name = QFile::encodeName(lockFile);
        const QByteArray lockFolder = QFile::encodeName(QFileInfo(lockFile).absolutePath());
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            if (folder == SitInLockFolder && ::chdir(lockFolder.constData()) != 0)
                ::_exit(1);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
            struct flock lock{};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0;
            lock.l_len = 1;
            const char status = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
            if (::write(ready[1], &status, 1) != 1)
                ::_exit(1);
            char dummy;
            while (::read(release[0], &dummy, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char status = 'n';
        m_locked = ::read(ready[0], &status, 1) == 1 && status == 'y';
        ::close(ready[0]);
    }

    ~WineServerLockHolder() { stop(); }

    bool locked() const { return m_locked; }

    void stop()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        m_locked = false;
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_locked = false;
};
