/*
 * Builds FileStamp values from stat results, turning each seconds-plus-nanoseconds time into one
 * nanosecond count so stamps compare with plain equality.
 */
#include "FileStamp.h"

#include <QFile>

FileStamp FileStamp::of(const struct stat &info)
{
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

std::optional<FileStamp> FileStamp::ofPath(const QString &path)
{
    struct stat info{};
    // A failed stat, such as a missing file or a dangling link, gives no stamp.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return of(info);
}
