#pragma once

#include <QString>
#include <QStringList>

// Tells whether a wineserver runs for a prefix. A running server holds an fcntl
// write lock on byte 0 of the file "lock" in its server directory, which is
// named after the prefix folder's device and inode ("server-<dev>-<inode>",
// lower-case hex) and lives under /tmp/.wine-<uid>, or on some distributions
// under /run/user/<uid>/wine, or in a directory named by $WINEPREFIX/wineserver
// (Debian: a bare "wine-XXXXXX" below the temp folder of whoever started it).
// The server keeps its directory as its working folder, which finds it however
// it was started.
class WineServerLock
{
public:
    explicit WineServerLock(QString prefixPath);

    // "server-<dev>-<inode>" for the prefix folder; empty when it does not exist.
    QString serverDirName() const;
    // Every known place a server for this prefix could keep its lock file;
    // empty when the prefix folder does not exist.
    QStringList candidateLockFiles() const;
    // The lock file of the server running for the prefix, or empty when none
    // runs: the known places first, then the working folders of processes.
    QString runningServerLockFile() const;
    // The Wine programs running for this prefix, by program name ("bds.exe"),
    // each once; the server and Wine's own services, which end by themselves,
    // are left out.
    QStringList runningPrograms() const;

    // True when some process holds a write lock on byte 0 of the file. A lock
    // held by this very process does not count (fcntl locks never conflict
    // within a process).
    static bool isHeld(const QString &lockFile);

private:
    QString lockFileOfServerProcess(const QString &serverDir) const;

    QString m_prefixPath;
};
