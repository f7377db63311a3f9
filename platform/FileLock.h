#pragma once

#include "platform/UniqueFd.h"

#include <QString>

// An exclusive advisory lock (flock) on a lock file, held until unlock() or
// destruction. flock locks belong to the open file, so two FileLock objects
// exclude each other even inside one process, and the lock goes away with the
// process if it dies.
class FileLock
{
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Creates the lock file when missing and waits up to timeoutMs for the lock.
    bool lock(int timeoutMs, QString *error = nullptr);
    void unlock();
    bool isLocked() const { return m_fd.valid(); }

private:
    QString m_path;
    UniqueFd m_fd;
};
