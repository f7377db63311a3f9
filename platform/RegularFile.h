#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Reading files that must be plain files. Anything else in their place is
// refused without blocking: opening a FIFO for reading waits for a writer
// forever, and a device may never end.
class RegularFile
{
public:
    // Opens `path` for reading when it is a regular file (links followed). On
    // failure the descriptor is invalid and *error says why, e.g. "it is a FIFO,
    // not a regular file". *info gets the open file's status.
    static UniqueFd open(const QString &path, struct stat *info, QString *error);

    // The whole file, or at most maxBytes of it when maxBytes >= 0. False with
    // *error when it is missing, unreadable or not a regular file.
    static bool read(const QString &path, QByteArray *content, QString *error, qsizetype maxBytes = -1);

    // Reads from fd until its end; `expected` is a size hint.
    static bool readAll(int fd, qsizetype expected, QByteArray *content, qsizetype maxBytes = -1);

    // "a FIFO", "a folder", ... for a file type that is not a regular file.
    static QString kindOf(mode_t mode);
};
