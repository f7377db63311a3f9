#pragma once

#include "platform/RegistryBackend.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <mutex>
#include <sys/types.h>

class WineRegistryFile;

// HKEY_CURRENT_USER kept in a Wine prefix's user.reg.
//
// The file is parsed once and parsed again only when it changed on disk
// (inode, size, change times), so a call costs one stat(), not a parse.
// Changes are written atomically (temporary file beside it, fsync, rename)
// while holding a lock file in the prefix that all our processes take around
// read-modify-write; the file is re-read under that lock first so another
// process's change is not lost. Lines a change does not touch keep their bytes.
// A missing user.reg reads as empty; the first change creates it.
//
// Two situations make the file read-only:
//  - a wineserver runs for the prefix: it holds the registry in memory and
//    would overwrite our edit, so changes are refused; reads still come from
//    the file, and a warning says the server may hold newer data;
//  - the file could not be read or parsed completely: reads give what could
//    be read, changes are refused with the reason, and a warning says so.
class WineRegistryBackend : public RegistryBackend
{
public:
    explicit WineRegistryBackend(const QString &userRegPath);
    ~WineRegistryBackend() override;

    bool keyExists(const QString &path) override;
    bool hasSubkeys(const QString &path) override;
    std::optional<RegistryValue> value(const QString &path, const QString &name) override;
    QStringList valueNames(const QString &path) override;

    bool setValue(const QString &path, const QString &name, const RegistryValue &value) override;
    bool deleteValue(const QString &path, const QString &name) override;
    bool deleteKey(const QString &path) override;

    QString lastError() const override;
    QString warning() const override;
    void setWarningHandler(WarningHandler handler) override;

    QString userRegPath() const { return m_userRegPath; }
    QString prefixPath() const { return m_prefixPath; }
    // The lock file our processes hold while they change user.reg.
    QString lockFilePath() const;
    // How long a change waits for another of our processes to finish its own.
    void setLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }

private:
    struct FileStamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };

    template <typename Read>
    auto read(Read &&work);
    bool modify(const std::function<bool(WineRegistryFile &, quint64 now, QString *why)> &edit);

    // The members below are used with m_mutex held.
    void refresh();
    void loadMissing(const FileStamp &stamp);
    void checkServer(bool force);
    QString takeWarningToReport();
    bool fail(const QString &reason);
    QString serverRunningMessage() const;
    QString damagedFileMessage() const;
    bool prefixIsWin64() const;

    const QString m_userRegPath;
    const QString m_prefixPath;
    int m_lockTimeoutMs = 10000;

    mutable std::mutex m_mutex;
    std::unique_ptr<WineRegistryFile> m_file;
    FileStamp m_stamp;
    bool m_loaded = false;
    QString m_readError;

    QString m_lastError;
    bool m_serverRunning = false;
    QElapsedTimer m_sinceServerCheck;
    QString m_warning;
    QString m_reportedWarning;
    WarningHandler m_warningHandler;
};
