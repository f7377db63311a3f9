#include "WineRegistryBackend.h"

#include "platform/AtomicFileWriter.h"
#include "platform/FileLock.h"
#include "platform/WineRegistryFile.h"
#include "platform/WineServerLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads may trust an earlier "no server" answer for this long.
constexpr qint64 ServerRecheckMs = 2000;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool readAll(int fd, qsizetype expected, QByteArray *out)
{
    out->resize(std::max<qsizetype>(expected, 0));
    qsizetype filled = 0;
    for (;;) {
        if (filled == out->size())
            out->resize(out->size() + 65536);
        const ssize_t got = ::read(fd, out->data() + filled, size_t(out->size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        filled += got;
    }
    out->resize(filled);
    return true;
}

} // namespace

WineRegistryBackend::WineRegistryBackend(const QString &userRegPath)
    : m_userRegPath(QDir::cleanPath(QFileInfo(userRegPath).absoluteFilePath()))
    , m_prefixPath(QFileInfo(m_userRegPath).absolutePath())
{
}

WineRegistryBackend::~WineRegistryBackend() = default;

QString WineRegistryBackend::lockFilePath() const
{
    return m_prefixPath + QStringLiteral("/.zemblar-registry.lock");
}

bool WineRegistryBackend::prefixIsWin64() const
{
    // A new user.reg must agree with the prefix (Wine refuses a mixed one), so
    // follow system.reg when there is one, and WINEARCH as Wine does otherwise.
    QFile system(m_prefixPath + QStringLiteral("/system.reg"));
    if (system.open(QIODevice::ReadOnly)) {
        const QByteArray head = system.read(4096);
        if (head.contains("\n#arch=win32"))
            return false;
        if (head.contains("\n#arch=win64"))
            return true;
    }
    return qEnvironmentVariable("WINEARCH") != QStringLiteral("win32");
}

void WineRegistryBackend::loadMissing(const FileStamp &stamp)
{
    m_file = std::make_unique<WineRegistryFile>(WineRegistryFile::newFileHeader(prefixIsWin64()));
    m_stamp = stamp;
    m_loaded = true;
}

void WineRegistryBackend::refresh()
{
    const QByteArray name = QFile::encodeName(m_userRegPath);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            if (!m_loaded || m_stamp != FileStamp{} || !m_readError.isEmpty()) {
                m_readError.clear();
                loadMissing(FileStamp{});
            }
            return;
        }
        m_readError = QStringLiteral("Cannot read \"%1\": %2").arg(m_userRegPath, errnoText(error));
        loadMissing(FileStamp{});
        m_loaded = false; // try again next time
        return;
    }
    const auto stampOf = [](const struct stat &st) {
        return FileStamp{st.st_dev, st.st_ino, st.st_size,
                         qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    };
    if (m_loaded && m_readError.isEmpty() && stampOf(info) == m_stamp)
        return;

    // Stamp and content come from the same open file, so a concurrent rename
    // can at worst cause one more parse later.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    const FileDescriptor file(fd);
    QByteArray content;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !readAll(fd, info.st_size, &content)) {
        const int error = fd >= 0 && !S_ISREG(info.st_mode) ? EISDIR : errno;
        m_readError = QStringLiteral("Cannot read \"%1\": %2").arg(m_userRegPath, errnoText(error));
        loadMissing(FileStamp{});
        m_loaded = false;
        return;
    }
    m_readError.clear();
    if (content.isEmpty()) {
        // An empty file holds nothing to lose: it is treated like a missing one.
        loadMissing(stampOf(info));
        return;
    }
    m_file = std::make_unique<WineRegistryFile>(std::move(content));
    m_stamp = stampOf(info);
    m_loaded = true;
    checkServer(true);
}

void WineRegistryBackend::checkServer(bool force)
{
    if (!force && m_sinceServerCheck.isValid() && m_sinceServerCheck.elapsed() < ServerRecheckMs)
        return;
    m_serverRunning = !WineServerLock(m_prefixPath).runningServerLockFile().isEmpty();
    m_sinceServerCheck.start();
}

QString WineRegistryBackend::serverRunningMessage() const
{
    return QStringLiteral("Wine is running for prefix %1; close Wine programs (wineserver -k) and try again")
        .arg(m_prefixPath);
}

QString WineRegistryBackend::damagedFileMessage() const
{
    QString reason = m_file->issues().value(0);
    if (m_file->issueCount() > 1)
        reason += QStringLiteral(", and %1 more problem(s)").arg(m_file->issueCount() - 1);
    return QStringLiteral("\"%1\" could not be read completely (%2); it is left unchanged").arg(m_userRegPath, reason);
}

QString WineRegistryBackend::takeWarningToReport()
{
    QStringList parts;
    if (m_serverRunning)
        parts << QStringLiteral("Wine is running for prefix %1: registry values are read from user.reg, which may "
                                "be older than what Wine holds in memory until it exits (wineserver -k)")
                     .arg(m_prefixPath);
    if (!m_readError.isEmpty())
        parts << m_readError;
    else if (!m_file->isClean())
        parts << damagedFileMessage();
    m_warning = parts.join(QStringLiteral("; "));
    if (m_warning.isEmpty() || m_warning == m_reportedWarning) {
        m_reportedWarning = m_warning;
        return QString();
    }
    m_reportedWarning = m_warning;
    return m_warning;
}

template <typename Read>
auto WineRegistryBackend::read(Read &&work)
{
    std::unique_lock lock(m_mutex);
    refresh();
    checkServer(false);
    const QString report = takeWarningToReport();
    auto result = work(static_cast<const WineRegistryFile &>(*m_file));
    const WarningHandler handler = report.isEmpty() ? WarningHandler() : m_warningHandler;
    lock.unlock();
    // Outside the lock: the handler may call back into the registry.
    if (!report.isEmpty()) {
        if (handler)
            handler(report);
        else
            qWarning().noquote() << report;
    }
    return result;
}

bool WineRegistryBackend::fail(const QString &reason)
{
    m_lastError = reason;
    return false;
}

bool WineRegistryBackend::modify(const std::function<bool(WineRegistryFile &, quint64, QString *)> &edit)
{
    std::lock_guard guard(m_mutex);
    if (!QFileInfo(m_prefixPath).isDir())
        return fail(QStringLiteral("The Wine prefix %1 does not exist").arg(m_prefixPath));

    FileLock lock(lockFilePath());
    QString why;
    if (!lock.lock(m_lockTimeoutMs, &why))
        return fail(why);
    // Checked under our lock, right before the write, to keep the window small.
    checkServer(true);
    if (m_serverRunning)
        return fail(serverRunningMessage());
    refresh();
    if (!m_readError.isEmpty())
        return fail(m_readError);
    if (!m_file->isClean())
        return fail(damagedFileMessage());

    if (!edit(*m_file, WineRegistryFile::currentFileTime(), &why))
        return fail(why);
    const QByteArray content = m_file->serialize();
    // Whatever happens next, the parsed file may no longer match the disk.
    m_loaded = false;
    if (!AtomicFileWriter::write(m_userRegPath, content, &why))
        return fail(why);
    struct stat info{};
    if (::stat(QFile::encodeName(m_userRegPath).constData(), &info) == 0 && info.st_size == content.size()) {
        m_stamp = FileStamp{info.st_dev, info.st_ino, info.st_size,
                            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
        m_loaded = true;
    }
    m_lastError.clear();
    return true;
}

bool WineRegistryBackend::keyExists(const QString &path)
{
    return read([&](const WineRegistryFile &file) { return file.keyExists(path); });
}

bool WineRegistryBackend::hasSubkeys(const QString &path)
{
    return read([&](const WineRegistryFile &file) { return file.hasSubkeys(path); });
}

std::optional<RegistryValue> WineRegistryBackend::value(const QString &path, const QString &name)
{
    return read([&](const WineRegistryFile &file) { return file.value(path, name); });
}

QStringList WineRegistryBackend::valueNames(const QString &path)
{
    return read([&](const WineRegistryFile &file) { return file.valueNames(path); });
}

bool WineRegistryBackend::setValue(const QString &path, const QString &name, const RegistryValue &value)
{
    return modify([&](WineRegistryFile &file, quint64 now, QString *) { return file.setValue(path, name, value, now); });
}

bool WineRegistryBackend::deleteValue(const QString &path, const QString &name)
{
    return modify([&](WineRegistryFile &file, quint64 now, QString *why) {
        if (file.deleteValue(path, name, now))
            return true;
        *why = QStringLiteral("The value \"%1\" does not exist in key %2").arg(name, path);
        return false;
    });
}

bool WineRegistryBackend::deleteKey(const QString &path)
{
    return modify([&](WineRegistryFile &file, quint64 now, QString *why) {
        if (file.deleteKey(path, now))
            return true;
        *why = !file.keyExists(path) || path.isEmpty()
            ? QStringLiteral("The key %1 does not exist").arg(path)
            : (file.hasSubkeys(path) ? QStringLiteral("The key %1 still has subkeys").arg(path)
                                     : QStringLiteral("The key %1 cannot be deleted").arg(path));
        return false;
    });
}

QString WineRegistryBackend::lastError() const
{
    std::lock_guard guard(m_mutex);
    return m_lastError;
}

QString WineRegistryBackend::warning() const
{
    std::lock_guard guard(m_mutex);
    return m_warning;
}

void WineRegistryBackend::setWarningHandler(WarningHandler handler)
{
    std::lock_guard guard(m_mutex);
    m_warningHandler = std::move(handler);
}
