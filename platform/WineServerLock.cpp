/*
 * Finds out whether a wineserver is running for one Wine prefix and which programs run in it. The
 * server folder is named from the prefix folder's device and inode. Its lock file is looked for
 * under several candidate roots, including any the prefix's "wineserver" entry names, and counts
 * as running when another process holds a lock on it. If no candidate is held, /proc is scanned
 * for a process whose working folder has the server folder's name. runningPrograms() also walks
 * /proc and matches Wine processes to the prefix through their environment, comparing folders by
 * device and inode.
 */
#include "WineServerLock.h"

#include "platform/RegularFile.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size limit for reading the prefix's "wineserver" entry file.
constexpr qsizetype MaxEntrySize = 4096;

QString temporaryFolder()
{
    // An unset or empty TMPDIR both fall back to /tmp.
    return qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp") : qEnvironmentVariable("TMPDIR");
}

// The directories the prefix names in its "wineserver" entry: a link or folder,
// or a file holding the path on its first line. Debian's Wine writes just the
// folder's name ("wine-XXXXXX", no line break), relative to the temp folder of
// the process that started the server, which need not be ours.
QStringList namedServerRoots(const QString &prefixPath)
{
    const QString entry = prefixPath + QStringLiteral("/wineserver");
    const QFileInfo info(entry);
    if (!info.exists())
        return {};
    // isDir follows a link, and canonicalFilePath resolves it to the real folder.
    if (info.isDir())
        return {info.canonicalFilePath()};
    QByteArray content;
    QString error;
    if (!RegularFile::read(entry, &content, &error, MaxEntrySize))
        return {};
    const QString named = QString::fromLocal8Bit(content.split('\n').first()).trimmed();
    if (named.isEmpty())
        return {};
    if (named.startsWith(u'/'))
        return {QDir::cleanPath(named)};
    // With TMPDIR=/var/tmp and "wine-abc" this gives /var/tmp/wine-abc and /tmp/wine-abc; when
    // TMPDIR is /tmp only one is kept.
    QStringList roots{QDir::cleanPath(temporaryFolder() + u'/' + named)};
    const QString inTmp = QDir::cleanPath(QStringLiteral("/tmp/") + named);
    if (!roots.contains(inTmp))
        roots << inTmp;
    return roots;
}

QString linkTarget(const QByteArray &link)
{
    char buffer[4096];
    const ssize_t size = ::readlink(link.constData(), buffer, sizeof buffer);
    // readlink does not add a terminator and fails with -1. A result that fills the whole buffer
    // may be truncated, so it is also treated as no target.
    return size > 0 && size < ssize_t(sizeof buffer) ? QFile::decodeName(QByteArray(buffer, size)) : QString();
}

// Calls `visit` with each process's /proc folder until it returns true.
void forEachProcess(const std::function<bool(const QByteArray &procDir)> &visit)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        entry.toUInt(&number);
        // Only numeric folders are processes; the others in /proc are skipped.
        if (number && visit("/proc/" + entry.toLatin1()))
            return;
    }
}

QList<QByteArray> nulSeparated(const QByteArray &procFile)
{
    QByteArray content;
    QString error;
    // Read failure gives an empty list. A successful read keeps the empty piece after the final
    // NUL.
    if (!RegularFile::read(QFile::decodeName(procFile), &content, &error, 1 << 20))
        return {};
    return content.split('\0');
}

// The Wine prefix a process runs in, by its environment.
QString prefixOfProcess(const QByteArray &procDir)
{
    QString home;
    for (const QByteArray &variable : nulSeparated(procDir + "/environ")) {
        // The first non-empty WINEPREFIX wins; an empty "WINEPREFIX=" is ignored, and only then
        // does HOME/.wine apply.
        if (variable.startsWith("WINEPREFIX=") && variable.size() > 11)
            return QFile::decodeName(variable.mid(11));
        if (variable.startsWith("HOME="))
            home = QFile::decodeName(variable.mid(5));
    }
    return home.isEmpty() ? QString() : home + QStringLiteral("/.wine");
}

bool sameFolder(const QString &a, const struct stat &b)
{
    struct stat info{};
    // Comparing device and inode matches the same folder under any spelling or through a link.
    return !a.isEmpty() && ::stat(QFile::encodeName(a).constData(), &info) == 0 && info.st_dev == b.st_dev
        && info.st_ino == b.st_ino;
}

// Wine's own services: they end by themselves once the programs they serve are gone.
bool isWineService(const QString &path, const QString &name)
{
    static const QStringList services{
        QStringLiteral("conhost.exe"), QStringLiteral("explorer.exe"), QStringLiteral("plugplay.exe"),
        QStringLiteral("rpcss.exe"), QStringLiteral("services.exe"), QStringLiteral("svchost.exe"),
        QStringLiteral("tabtip.exe"), QStringLiteral("wineboot.exe"), QStringLiteral("winedevice.exe"),
        QStringLiteral("winemenubuilder.exe")};
    // Both the Windows folder and the name must match, case-insensitively, so a same-named program
    // elsewhere still counts.
    return path.startsWith(QLatin1String("C:\\windows\\"), Qt::CaseInsensitive)
        && services.contains(name, Qt::CaseInsensitive);
}

// The program a Wine process runs, by its file name ("C:\Tools\App.exe" or
// "./App.exe" -> "App.exe"); empty for one of Wine's own services.
QString programName(const QByteArray &procDir)
{
    const QList<QByteArray> arguments = nulSeparated(procDir + "/cmdline");
    const QString path = arguments.isEmpty() ? QString() : QString::fromLocal8Bit(arguments.first());
    // Splits on either kind of slash because the first argument may be a Windows or a Unix path.
    QString program = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    if (program.isEmpty()) {
        QByteArray comm;
        QString error;
        // Falls back to the kernel's short process name when the command line gives no file name.
        RegularFile::read(QFile::decodeName(procDir + "/comm"), &comm, &error, 64);
        program = QString::fromLocal8Bit(comm.trimmed());
    }
    return isWineService(path, program) ? QString() : program;
}

} // namespace

WineServerLock::WineServerLock(QString prefixPath)
    : m_prefixPath(std::move(prefixPath))
{
}

QString WineServerLock::serverDirName() const
{
    struct stat prefix{};
    if (::stat(QFile::encodeName(m_prefixPath).constData(), &prefix) != 0)
        return QString();
    // Device and inode in lowercase hex without padding, e.g. "server-803-1a2b"; empty when the
    // prefix cannot be stat'ed.
    return QStringLiteral("server-%1-%2").arg(qulonglong(prefix.st_dev), 0, 16).arg(qulonglong(prefix.st_ino), 0, 16);
}

QStringList WineServerLock::candidateLockFiles() const
{
    const QString serverDir = serverDirName();
    if (serverDir.isEmpty())
        return {};
    const QString uid = QString::number(::getuid());

    QStringList roots{QStringLiteral("/tmp/.wine-") + uid};
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty())
        roots << runtimeDir + QStringLiteral("/wine");
    roots << QStringLiteral("/run/user/") + uid + QStringLiteral("/wine");

    QStringList files;
    for (const QString &named : namedServerRoots(m_prefixPath)) {
        // A named folder may be the server folder itself or a root that holds it, so both lock
        // paths are tried.
        files << named + QStringLiteral("/lock");
        roots << named;
    }
    for (const QString &root : std::as_const(roots)) {
        const QString file = root + u'/' + serverDir + QStringLiteral("/lock");
        if (!files.contains(file))
            files << file;
    }
    return files;
}

QString WineServerLock::runningServerLockFile() const
{
    const QStringList candidates = candidateLockFiles();
    for (const QString &file : candidates) {
        if (isHeld(file))
            return file;
    }
    // An empty candidate list means the prefix could not be stat'ed, so there is no server name to
    // look for in /proc.
    return candidates.isEmpty() ? QString() : lockFileOfServerProcess(serverDirName());
}

QString WineServerLock::lockFileOfServerProcess(const QString &serverDir) const
{
    QString found;
    forEachProcess([&](const QByteArray &procDir) {
        const QString cwd = linkTarget(procDir + "/cwd");
        // Only the last path component is compared, so servers under roots not in the candidate
        // list are found too.
        if (QStringView(cwd).mid(cwd.lastIndexOf(u'/') + 1) != serverDir)
            return false;
        const QString lock = cwd + QStringLiteral("/lock");
        if (isHeld(lock))
            found = lock;
        // Returning true stops the scan at the first held lock; a matching process without a held
        // lock lets it continue.
        return !found.isEmpty();
    });
    return found;
}

QStringList WineServerLock::runningPrograms() const
{
    struct stat prefix{};
    if (::stat(QFile::encodeName(m_prefixPath).constData(), &prefix) != 0)
        return {};
    QStringList programs;
    forEachProcess([&](const QByteArray &procDir) {
        const QString exe = linkTarget(procDir + "/exe");
        const QString image = exe.mid(exe.lastIndexOf(u'/') + 1);
        // Keeps wine, wine64 and similar loaders but drops the server itself.
        if (!image.startsWith(QLatin1String("wine")) || image.startsWith(QLatin1String("wineserver")))
            return false;
        if (!sameFolder(prefixOfProcess(procDir), prefix))
            return false;
        const QString name = programName(procDir);
        if (!name.isEmpty() && !programs.contains(name))
            programs << name;
        // Always false, so every process is visited.
        return false;
    });
    return programs;
}

bool WineServerLock::isHeld(const QString &lockFile)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    const UniqueFd file(fd);
    if (!file.valid())
        return false;
    struct flock query{};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = 0;
    query.l_len = 1;
    // F_GETLK only asks: it takes no lock and reports F_UNLCK when a write lock on the first byte
    // would not conflict. Locks held by this process never conflict, so only other processes are
    // seen.
    return ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
}
