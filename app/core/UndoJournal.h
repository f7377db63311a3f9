#pragma once

#include "app/core/RegistrySnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

class HostContext;
class TkvDelphiTool;

// One registry change as the journal keeps it: what it was, for which IDE
// version of which Wine prefix, and the values it changed as they were before.
struct UndoEntry
{
    QString What;
    QString Prefix;
    QString RootKey;
    QString VersionName;
    QDateTime Time;
    // Before the change is over, the whole of every key it may touch; after,
    // only the values it did change.
    RegistrySnapshot Before;
    bool Complete = false;
    quint64 Id = 0; // in memory only
};

// Undo of the last registry change made to an IDE version (by the management
// dialog or by an install): before each change the keys it may touch are kept,
// in memory and in a journal file beside Config.ini, so that undo works after a
// restart too; once the change is over only the values it altered stay. A
// change that altered nothing leaves the journal as it was.
//
// The file is JSON, replaced atomically at every step. A journal that cannot
// be read completely is never written over: the problem is kept (Problem())
// and changes are then kept in memory only. Safe to use from several threads
// (an install runs on a build worker); the change itself runs unlocked.
class UndoJournal
{
public:
    explicit UndoJournal(QString file);

    const QString &File() const { return m_file; }

    // The entry point for every change: keeps the state of keyPaths (full
    // paths below HKEY_CURRENT_USER, see the *Keys helpers) of the tool's
    // registry, runs change on the calling thread, and keeps what it altered
    // as the change to undo.
    void Record(const TkvDelphiTool &Tool, const QStringList &KeyPaths, const QString &What,
                const std::function<void()> &Change);

    // The change an undo would restore: the last one recorded (or one a crash
    // left unfinished, which then restores the whole of its keys).
    std::optional<UndoEntry> Last() const;
    // Writes back the values of Last() into host's registry, which must be the
    // entry's prefix. On success the journal is emptied and *Done lists what
    // was restored; on failure the entry stays (a retry is safe: restoring
    // twice gives the same state) and *Error says why.
    bool Undo(const HostContext &Host, QStringList *Done, QString *Error);

    // Why the journal file could not be read or written; empty when it could.
    QString Problem() const;

    // Keys that the program's changes touch, as full paths.
    static QStringList PackageKeys(const TkvDelphiTool &Tool, const QStringList &PackageFiles);
    static QStringList ExpertKeys(const TkvDelphiTool &Tool);
    static QStringList ReopenKeys(const TkvDelphiTool &Tool);
    // An install (build a package, register it, add its search paths):
    // Known Packages, the package's cache entry and every search-path key.
    static QStringList InstallKeys(const TkvDelphiTool &Tool, const QString &PackageFile);

private:
    quint64 Begin(UndoEntry Entry);
    void Settle(quint64 Id, const RegistrySnapshot &Changed);
    void Load();
    void SaveLocked();

    const QString m_file;
    mutable std::mutex m_mutex;
    QList<UndoEntry> m_entries;
    QList<quint64> m_running; // entries whose change is being made
    quint64 m_nextId = 1;
    bool m_readable = true; // false: the file on disk is never written
    QString m_problem;
};
