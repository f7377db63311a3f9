/*
 * Walks a Windows folder on the host through open descriptors and hands each file whose extension
 * matches to a callback. walkMatches maps and opens the folder, and FolderWalk recurses through
 * openat, skipping links to folders. CleanTemporaryFiles asks RefusalReason first, then unlinks
 * each match through the folder descriptor the walk holds; WalkFiles only reports matches together
 * with their host paths. A Match refers to the walk's current folder and loop, so it is valid only
 * during the callback.
 */
#include "app/core/TemporaryFileCleaner.h"

#include "app/core/PathParts.h"
#include "app/core/TextLines.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DelphiText.h"
#include "platform/TextFileCodec.h"
#include "toolchain/KvTextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

const QString kDeletedPrefix = QStringLiteral("删除: ");

// One matching file as the walk meets it: its folder is open as DirFd.
struct Match
{
    int Count;
    QString FullPath;
    const QString &HostFolder;
    const QString &Name;
    int DirFd;
    const char *NameBytes;
};

enum class EntryType { File, Folder, LinkToFolder };

EntryType entryType(int dirFd, const dirent *entry)
{
    // File systems that don't fill d_type give DT_UNKNOWN; an fstatat that does not follow links
    // then supplies the type, and a failed stat treats the entry as a file.
    unsigned char type = entry->d_type;
    struct stat st;
    if (type == DT_UNKNOWN) {
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryType::File;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR)
        return EntryType::Folder;
    // A link is stat'ed a second time, following it, only to see whether it ends at a folder; a
    // link to a file, or a dangling one, counts as a file, and unlinkat removes the link itself.
    if (type == DT_LNK && ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
        return EntryType::LinkToFolder;
    return EntryType::File;
}

QString hostChild(const QString &folder, const QString &name)
{
    // Avoids a doubled slash when folder is the host root: "/" and "a" give "/a", while "/x" and
    // "a" give "/x/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// The depth-first walk over open folder descriptors, so that links are never
// followed into folders and no path is resolved twice.
class FolderWalk
{
public:
    FolderWalk(bool recurse, const QStringList &extensions, const std::function<void(const Match &)> &onMatch)
        : m_recurse(recurse), m_extensions(extensions), m_onMatch(onMatch)
    {
    }

    int count() const { return m_count; }

    // Takes ownership of fd.
    void walk(int fd, const QString &hostFolder, const QString &windowsFolder)
    {
        // On success, fdopendir takes over fd and closedir later closes it; on failure fd still
        // belongs to this call and is closed here.
        std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
        if (!dir) {
            ::close(fd);
            return;
        }
        const int dirFd = ::dirfd(dir.get());
        while (const dirent *entry = ::readdir(dir.get())) {
            const char *raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            const EntryType type = entryType(dirFd, entry);
            if (type == EntryType::LinkToFolder)
                continue;
            const QString name = QFile::decodeName(raw);
            if (type == EntryType::Folder) {
                if (m_recurse) {
                    // With O_NOFOLLOW the open fails if the entry became a link after it was
                    // typed, so the walk never leaves through a link; a folder that cannot be
                    // opened is skipped.
                    const int child = ::openat(dirFd, raw, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (child >= 0)
                        walk(child, hostChild(hostFolder, name), windowsFolder + name + QLatin1Char('\\'));
                }
                continue;
            }
            if (!TemporaryFileCleaner::ExtensionMatches(name, m_extensions))
                continue;
            ++m_count;
            // The count rises before the call, so the first match anywhere in the walk, subfolders
            // included, gets 1.
            m_onMatch(Match{m_count, windowsFolder + name, hostFolder, name, dirFd, raw});
        }
    }

private:
    bool m_recurse;
    const QStringList &m_extensions;
    const std::function<void(const Match &)> &m_onMatch;
    int m_count = 0;
};

// "Dir" of the walk: trimmed, with one "\" at its end.
QString walkFolder(const QString &folder)
{
    QString dir = DelphiText::trimControls(folder);
    if (!dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('\\');
    return dir;
}

int walkMatches(const WinePathMapper &paths, const QString &folder, bool recurse, const QStringList &extensions,
                const std::function<void(const Match &)> &onMatch)
{
    const QString windowsFolder = walkFolder(folder);
    const QString hostFolder = paths.toHost(windowsFolder);
    if (hostFolder.isEmpty())
        return 0;
    // The starting folder is opened by path without O_NOFOLLOW, so a link given as Folder itself
    // is followed; only links met below it are skipped. A folder that doesn't map or can't be
    // opened yields 0 matches.
    const int fd = ::open(QFile::encodeName(hostFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    FolderWalk walk(recurse, extensions, onMatch);
    walk.walk(fd, hostFolder, windowsFolder);
    return walk.count();
}

// A file with the read-only attribute cannot be deleted on Windows; Wine gives
// a regular file that attribute when nobody may write it.
bool isReadOnly(int dirFd, const char *name)
{
    struct stat st;
    // Only a regular file with no write bit for owner, group or others counts; when the stat fails
    // the file is not read-only, and unlinkat is tried.
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

TemporaryFileCleaner::TemporaryFileCleaner(const WinePathMapper &Paths) : m_paths(Paths) {}

QStringList TemporaryFileCleaner::TemporaryExtensions()
{
    return SplitString(QStringLiteral(".dcu;.rsm;.bak;.vlb"), QStringLiteral(";"));
}

bool TemporaryFileCleaner::ExtensionMatches(const QString &FileName, const QStringList &Extensions)
{
    // Example with the list ".dcu": "unit.DCU" gives ".DCU", equal to the entry upper-cased; an
    // entry ".DC" would also match through contains, but ".dc" would not, as contains compares
    // case.
    if (Extensions.isEmpty() || Extensions.first() == QLatin1String(".*"))
        return true;
    const QString ext = ExtractFileExt(FileName).toUpper();
    if (ext.isEmpty())
        return false;
    for (const QString &entry : Extensions) {
        if (entry.toUpper() == ext || (!entry.isEmpty() && ext.contains(entry)))
            return true;
    }
    return false;
}

QString TemporaryFileCleaner::ReportQuestion(const QString &Prefix, const QString &Folder, int Count)
{
    return Prefix + QStringLiteral("目录:") + Folder + QStringLiteral("下.") + QLatin1String("\r\n")
        + QStringLiteral("清理 Delphi 产生的无需文件完成.") + QLatin1String("\r\n") + QStringLiteral("共清理文件数: ")
        + QString::number(Count) + QStringLiteral(" 个.") + QLatin1String("\r\n") + QStringLiteral("是否保存清理日志?");
}

bool TemporaryFileCleaner::SaveDeletedList(const QString &FileName, const QStringList &Deleted, QString *Error)
{
    return AtomicFileWriter::write(FileName, TextFileCodec::encode(LinesText(Deleted)), Error);
}

QString TemporaryFileCleaner::RefusalReason(const QString &Folder) const
{
    // canonicalFilePath resolves links and ".." so an alias of a refused folder is caught; it is
    // empty for a folder that does not exist, which is then not refused and simply has nothing to
    // walk.
    const QString host = m_paths.toHost(walkFolder(Folder));
    const QString canonical = host.isEmpty() ? QString() : QFileInfo(host).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    const QString shown = DelphiText::trimControls(Folder);
    if (canonical == QLatin1String("/"))
        return QStringLiteral("\"%1\" is the root of the host's file system; temporary files are not cleaned "
                              "there, as that would walk every disk.")
            .arg(shown);
    if (canonical == QFileInfo(QDir::homePath()).canonicalFilePath())
        return QStringLiteral("\"%1\" is your home folder; temporary files are not cleaned there, as that would "
                              "walk everything you keep.")
            .arg(shown);
    // Each drive letter's target is canonicalized and compared, so any host folder a drive maps to
    // is protected as a whole; letters without a target are skipped.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString target = m_paths.driveTarget(QChar(letter));
        if (!target.isEmpty() && QFileInfo(target).canonicalFilePath() == canonical)
            return QStringLiteral("\"%1\" is the root of drive %2:; temporary files are not cleaned there, as "
                                  "that would walk the whole drive.")
                .arg(shown, QChar(letter));
    }
    return QString();
}

TemporaryFileCleaner::Result TemporaryFileCleaner::CleanTemporaryFiles(const QString &Folder,
                                                                       const QSet<QString> *Only) const
{
    Result result;
    if (Folder.isEmpty())
        return result;
    result.Error = RefusalReason(Folder);
    if (!result.Error.isEmpty()) {
        result.Refused = true;
        return result;
    }
    // walkMatches' own count is ignored: Count() comes from Deleted, which holds only files
    // actually removed.
    walkMatches(m_paths, Folder, true, TemporaryExtensions(), [&result, Only](const Match &match) {
        if (Only && !Only->contains(match.FullPath))
            return;
        // The unlink goes through the folder descriptor the walk holds rather than a rebuilt path;
        // read-only files and failed unlinks are skipped and not listed.
        if (!isReadOnly(match.DirFd, match.NameBytes) && ::unlinkat(match.DirFd, match.NameBytes, 0) == 0)
            result.Deleted.append(kDeletedPrefix + match.FullPath);
    });
    return result;
}

int TemporaryFileCleaner::WalkFiles(const QString &Folder, bool Recurse, const QStringList &Extensions,
                                    const Callback &Callback) const
{
    // Matches are counted even when Callback is empty, so the return value is the same with or
    // without it.
    return walkMatches(m_paths, Folder, Recurse, Extensions, [&Callback](const Match &match) {
        if (Callback)
            Callback(match.Count, match.FullPath, hostChild(match.HostFolder, match.Name));
    });
}
