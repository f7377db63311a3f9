#pragma once

#include "platform/FileStamp.h"
#include "platform/RegistryBackend.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class WineRegistryFile;

// HKEY_CURRENT_USER kept in a Wine prefix's user.reg.
//
// The file is parsed once and parsed again only when it changed on disk
// (inode, size, change times), so a read costs one stat(), not a parse, and a
// held read (heldValue) not even that. Changes are written atomically
// (temporary file beside it, fsync, rename) while holding a lock file in the
// prefix that all our processes take around read-modify-write; the file is
// re-read under that lock first so another process's change is not lost. Lines
// a change does not touch keep their bytes. A missing user.reg reads as empty;
// the first change creates it. Only a regular file is read: anything else in
// its place (a FIFO, a folder) is refused without blocking.
//
// Situations that make the file read-only:
//  - a wineserver runs for the prefix: it holds the registry in memory and
//    would overwrite our edit. A change first waits for it to end (a compile
//    leaves one behind for a few seconds), telling the status handler; if it
//    still runs after the wait, the change is refused, naming the Wine programs
//    that keep it alive. Reads still come from the file, and a warning says the
//    server may hold newer data;
//  - the file could not be read or parsed completely, has CR LF line ends, or
//    looks cut off: reads give what could be read, changes are refused with
//    the reason, and a warning says so.
class WineRegistryBackend : public RegistryBackend
{
public:
    static constexpr int DefaultServerWaitMs = 15000;

    explicit WineRegistryBackend(const QString &userRegPath);
    ~WineRegistryBackend() override;

    bool keyExists(const QString &path) override;
    bool hasSubkeys(const QString &path) override;
    std::optional<RegistryValue> value(const QString &path, const QString &name) override;
    QStringList valueNames(const QString &path) override;
    std::optional<RegistryValue> heldValue(const QString &path, const QString &name) override;
    QStringList heldValueNames(const QString &path) override;

    RegistryResult setValue(const QString &path, const QString &name, const RegistryValue &value) override;
    RegistryResult deleteValue(const QString &path, const QString &name) override;
    RegistryResult deleteKey(const QString &path) override;

    QString warning() const override;
    void setWarningHandler(WarningHandler handler) override;
    void setStatusHandler(StatusHandler handler) override;

    QString userRegPath() const { return m_userRegPath; }
    QString prefixPath() const { return m_prefixPath; }
    // The lock file our processes hold while they change user.reg.
    QString lockFilePath() const;
    // How long a change waits for another of our processes to finish its own.
    void setLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }
    // How long a change waits for the prefix's wineserver to end.
    void setServerWaitTimeout(int milliseconds) { m_serverWaitMs = milliseconds; }
    // Whether a change could be made now, and if not why, found the way a
    // change finds it (waiting for the wineserver first) but changing nothing:
    // for callers that must refuse a whole operation before any part of it.
    RegistryResult checkChangeable();

private:
    template <typename Read>
    auto read(bool look, Read &&work);
    RegistryResult modify(const std::function<bool(WineRegistryFile &, quint64 now, QString *why)> &edit);
    // Called without m_mutex held, so reads go on while a change waits.
    void waitForServer();
    void tellStatus(const QString &status);

    // The members below are used with m_mutex held.
    void refresh();
    void loadMissing(const FileStamp &stamp);
    void checkServer(bool force);
    QString takeWarningToReport();
    QString unwritableFileReason() const;
    // Why a change would be refused now (a running server, a file that cannot
    // be read or written back); a success when none.
    RegistryResult changeRefusal();
    QString serverRunningMessage() const;
    QString damagedFileMessage() const;
    bool prefixIsWin64() const;

    const QString m_userRegPath;
    const QString m_prefixPath;
    std::atomic<int> m_lockTimeoutMs = 10000;
    std::atomic<int> m_serverWaitMs = DefaultServerWaitMs;

    mutable std::mutex m_mutex;
    std::unique_ptr<WineRegistryFile> m_file;
    FileStamp m_stamp;
    bool m_loaded = false;
    QString m_readError;

    bool m_serverRunning = false;
    QElapsedTimer m_sinceServerCheck;
    QString m_warning;
    QString m_reportedWarning;
    WarningHandler m_warningHandler;
    StatusHandler m_statusHandler;
};
