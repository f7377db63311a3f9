#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// What tells one version of a file on disk from another: the file itself
// (device and inode, which a rename-over changes), its size and its change times.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    static FileStamp of(const struct stat &info);
    // The stamp of the file at `path` (links followed), or none when stat fails.
    static std::optional<FileStamp> ofPath(const QString &path);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
