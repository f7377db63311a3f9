/*
 * Reads only regular files: open() checks the type by name, opens without blocking and checks
 * again with fstat, and read() then pulls the whole content through readAll(), which can grow the
 * buffer past the size stat reported.
 */
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

QString RegularFile::kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a plain file");
}

UniqueFd RegularFile::open(const QString &path, struct stat *info, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Checked before opening, and again on what was opened: the name may have
    // been replaced in between, and O_NONBLOCK keeps a FIFO from blocking.
    if (::stat(name.constData(), info) == 0 && !S_ISREG(info->st_mode)) {
        *error = QStringLiteral("it is %1, not a regular file").arg(kindOf(info->st_mode));
        return UniqueFd();
    }
    int fd;
    // The open is retried while a signal interrupts it.
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    UniqueFd file(fd);
    if (!file.valid() || ::fstat(fd, info) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return UniqueFd();
    }
    if (!S_ISREG(info->st_mode)) {
        *error = QStringLiteral("it is %1, not a regular file").arg(kindOf(info->st_mode));
        return UniqueFd();
    }
    return file;
}

bool RegularFile::readAll(int fd, qsizetype expected, QByteArray *content, qsizetype maxBytes)
{
    // A negative maxBytes means no limit.
    const qsizetype limit = maxBytes < 0 ? std::numeric_limits<qsizetype>::max() : maxBytes;
    // The buffer starts at the stat size, so an unchanged file is read without growing. Example:
    // expected 10 and limit 100 give a buffer of 10; after reading 10 bytes it grows to 100, the
    // next read returns 0, and the result is trimmed to 10.
    content->resize(std::clamp<qsizetype>(expected, 0, limit));
    qsizetype filled = 0;
    while (filled < limit) {
        if (filled == content->size())
            content->resize(std::min(limit, content->size() + 65536));
        const ssize_t got = ::read(fd, content->data() + filled, size_t(content->size() - filled));
        // EINTR is retried; any other error returns false with errno left for the caller's
        // message.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Zero bytes read means end of file; the loop stops and the buffer is trimmed to what was
        // filled.
        if (got == 0)
            break;
        filled += got;
    }
    content->resize(filled);
    return true;
}

bool RegularFile::read(const QString &path, QByteArray *content, QString *error, qsizetype maxBytes)
{
    struct stat info{};
    const UniqueFd file = open(path, &info, error);
    if (!file.valid())
        return false;
    if (!readAll(file.get(), info.st_size, content, maxBytes)) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}
