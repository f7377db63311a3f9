#pragma once

#include "platform/WinePathMapper.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Deletes the compiler's leftovers (.dcu, .rsm, .bak, .vlb) in a project's
// folder and every folder below it. Folders come in as Windows paths and are
// walked on the host through the prefix's path mapper; what the caller gets
// back names files by their Windows paths.
//
// Symbolic links are never followed into folders: under Wine a folder can hold
// a link to the whole host file system (dosdevices\z: is "/").
//
// The window keeps the rest of a cleanup: it lets pending repaints happen
// first, beeps when the walk is done, and, when files were deleted and a
// report may be shown, asks ReportQuestion and saves the list on "Yes".
class TemporaryFileCleaner
{
public:
    struct Result
    {
        // Set when the folder is one that must not be cleaned whole; nothing
        // was touched, and Error says why.
        bool Refused = false;
        QString Error;
        // "删除: " + Windows path for every file deleted, in order of deletion.
        QStringList Deleted;

        int Count() const { return int(Deleted.size()); }
    };

    // Count: running number of matching files, from 1. FullPath: the Windows
    // path. HostPath: the same file on the host.
    using Callback = std::function<void(int Count, const QString &FullPath, const QString &HostPath)>;

    explicit TemporaryFileCleaner(const WinePathMapper &Paths = WinePathMapper());

    // ".dcu;.rsm;.bak;.vlb", split at ";".
    static QStringList TemporaryExtensions();

    // The upper-cased extension (with its dot) matches when the list is empty
    // or starts with ".*", when an entry upper-cased equals it, or when an
    // entry as written occurs in it. A name without extension never matches a
    // non-empty list.
    static bool ExtensionMatches(const QString &FileName, const QStringList &Extensions);

    // The question the window asks after a cleanup that deleted files, when
    // it may show a report.
    static QString ReportQuestion(const QString &Prefix, const QString &Folder, int Count);

    // Saves the deleted-files list as text in the system code page, one line
    // each, atomically. FileName is a host path (what the save dialog gives).
    static bool SaveDeletedList(const QString &FileName, const QStringList &Deleted, QString *Error = nullptr);

    // Why Folder must not be cleaned: the root of a drive, the host's root
    // folder or the user's home folder itself. Empty when it may be cleaned.
    QString RefusalReason(const QString &Folder) const;

    // Deletes every matching file below Folder, depth first. Files that cannot
    // be deleted are left in place silently and not counted. An empty folder
    // name does nothing; a folder that cannot be read contributes nothing.
    // With Only, a file is deleted only when its Windows path is listed there
    // (what the user was shown before).
    Result CleanTemporaryFiles(const QString &Folder, const QSet<QString> *Only = nullptr) const;

    // Calls Callback for every file below Folder (with Recurse, in every folder
    // below it, each walked before the entries after it) whose extension
    // matches. Hidden files count. Returns the number of matches.
    int WalkFiles(const QString &Folder, bool Recurse, const QStringList &Extensions, const Callback &Callback) const;

private:
    WinePathMapper m_paths;
};
