#include "WineServerLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The directory the prefix names in its "wineserver" entry: a link or folder,
// or a file holding the path on its first line. Debian's Wine writes just the
// folder's name ("wine-XXXXXX", no line break), relative to the temp folder.
QString namedServerRoot(const QString &prefixPath)
{
    const QString entry = prefixPath + QStringLiteral("/wineserver");
    const QFileInfo info(entry);
    if (!info.exists())
        return QString();
    if (info.isDir())
        return info.canonicalFilePath();
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString named = QString::fromLocal8Bit(file.readLine(4096)).trimmed();
    if (named.isEmpty())
        return QString();
    if (named.startsWith(u'/'))
        return QDir::cleanPath(named);
    const QString tmp = qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp") : qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(tmp + u'/' + named);
}

} // namespace

WineServerLock::WineServerLock(QString prefixPath)
    : m_prefixPath(std::move(prefixPath))
{
}

QStringList WineServerLock::candidateLockFiles() const
{
    struct stat prefix{};
    if (::stat(QFile::encodeName(m_prefixPath).constData(), &prefix) != 0)
        return {};
    const QString serverDir = QStringLiteral("server-%1-%2")
                                  .arg(qulonglong(prefix.st_dev), 0, 16)
                                  .arg(qulonglong(prefix.st_ino), 0, 16);
    const QString uid = QString::number(::getuid());

    QStringList roots{QStringLiteral("/tmp/.wine-") + uid};
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty())
        roots << runtimeDir + QStringLiteral("/wine");
    roots << QStringLiteral("/run/user/") + uid + QStringLiteral("/wine");

    QStringList files;
    const QString named = namedServerRoot(m_prefixPath);
    if (!named.isEmpty()) {
        files << named + QStringLiteral("/lock");
        roots << named;
    }
    for (const QString &root : std::as_const(roots)) {
        const QString file = root + u'/' + serverDir + QStringLiteral("/lock");
        if (!files.contains(file))
            files << file;
    }
    return files;
}

QString WineServerLock::runningServerLockFile() const
{
    for (const QString &file : candidateLockFiles()) {
        if (isHeld(file))
            return file;
    }
    return QString();
}

bool WineServerLock::isHeld(const QString &lockFile)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct flock query{};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = 0;
    query.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(fd);
    return held;
}
