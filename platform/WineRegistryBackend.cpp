/*
 * Serves HKEY_CURRENT_USER reads and changes from a prefix's user.reg through a parsed
 * WineRegistryFile, which is parsed again only when the file's stamp changes. Reads go through
 * read(). Under m_mutex it calls refresh() and checkServer(), takes any new warning, and reports
 * it after unlocking. Changes go through modify(): it waits for the wineserver without the mutex,
 * then takes m_mutex and the prefix lock file, runs changeRefusal() (which refreshes), edits the
 * parsed file and writes it back. m_loaded, m_stamp and m_readError together decide whether
 * refresh() parses again; clearing m_loaded forces the next fresh read to re-parse.
 */
#include "WineRegistryBackend.h"

#include "platform/AtomicFileWriter.h"
#include "platform/FileLock.h"
#include "platform/RegularFile.h"
#include "platform/WineRegistryFile.h"
#include "platform/WineServerLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Reads may trust an earlier "no server" answer for this long.
constexpr qint64 ServerRecheckMs = 2000;
// How often a waiting change looks whether the server has ended.
constexpr int ServerPollMs = 100;

// Turns an errno value into the C library's message, decoded from the local 8-bit encoding.
QString errnoText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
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
    // The lock lives in the prefix, so every process working on the same prefix contends for the
    // same file.
    return m_prefixPath + QStringLiteral("/.zemblar-registry.lock");
}

bool WineRegistryBackend::prefixIsWin64() const
{
    // A new user.reg must agree with the prefix (Wine refuses a mixed one), so
    // follow system.reg when there is one, and WINEARCH as Wine does otherwise.
    QByteArray head;
    QString error;
    // A failed read of system.reg, or a head with neither #arch line, falls through to WINEARCH.
    if (RegularFile::read(m_prefixPath + QStringLiteral("/system.reg"), &head, &error, 4096)) {
        if (head.contains("\n#arch=win32"))
            return false;
        if (head.contains("\n#arch=win64"))
            return true;
    }
    // Any WINEARCH other than exactly "win32", unset included, means win64.
    return qEnvironmentVariable("WINEARCH") != QStringLiteral("win32");
}

void WineRegistryBackend::loadMissing(const FileStamp &stamp)
{
    // Reads then see an empty registry, and the first change writes a complete new file starting
    // with this header; the given stamp is what refresh() compares against next.
    m_file = std::make_unique<WineRegistryFile>(WineRegistryFile::newFileHeader(prefixIsWin64()));
    m_stamp = stamp;
    m_loaded = true;
}

void WineRegistryBackend::refresh()
{
    struct stat info{};
    // ENOENT and ENOTDIR mean user.reg is simply absent, which reads as an empty registry rather
    // than an error.
    if (::stat(QFile::encodeName(m_userRegPath).constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            // The empty state is rebuilt only when something else is loaded now (nothing yet, a
            // real file's stamp, or an earlier error), so repeated reads of a missing file cost
            // one stat each.
            if (!m_loaded || m_stamp != FileStamp{} || !m_readError.isEmpty()) {
                m_readError.clear();
                loadMissing(FileStamp{});
            }
            return;
        }
        // Any other stat failure is kept as a read error; the empty content keeps reads answering.
        m_readError = QStringLiteral("Cannot read \"%1\": %2").arg(m_userRegPath, errnoText(error));
        loadMissing(FileStamp{});
        m_loaded = false; // try again next time
        return;
    }
    // Same stamp and no pending error: the parsed file is current, so the file is not reopened.
    if (m_loaded && m_readError.isEmpty() && FileStamp::of(info) == m_stamp)
        return;

    // Stamp and content come from the same open file, so a concurrent rename
    // can at worst cause one more parse later.
    QString why;
    const UniqueFd file = RegularFile::open(m_userRegPath, &info, &why);
    QByteArray content;
    // A failed readAll reports its cause through errno, which gives the same message form as an
    // open failure.
    if (file.valid() && !RegularFile::readAll(file.get(), info.st_size, &content))
        why = errnoText(errno);
    if (!why.isEmpty()) {
        m_readError = QStringLiteral("Cannot read \"%1\": %2").arg(m_userRegPath, why);
        loadMissing(FileStamp{});
        // m_loaded stays false so the next read tries the file again instead of keeping the empty
        // content.
        m_loaded = false;
        return;
    }
    m_readError.clear();
    if (content.isEmpty()) {
        // An empty file holds nothing to lose: it is treated like a missing one.
        loadMissing(FileStamp::of(info));
        return;
    }
    m_file = std::make_unique<WineRegistryFile>(std::move(content));
    m_stamp = FileStamp::of(info);
    m_loaded = true;
    // A new parse forces a server check, so the running-server warning is current whenever the
    // content changed.
    checkServer(true);
}

void WineRegistryBackend::checkServer(bool force)
{
    // Unforced checks reuse the last answer for ServerRecheckMs; a read 500 ms after a check skips
    // the lock probe, one 2500 ms after does it again.
    if (!force && m_sinceServerCheck.isValid() && m_sinceServerCheck.elapsed() < ServerRecheckMs)
        return;
    m_serverRunning = !WineServerLock(m_prefixPath).runningServerLockFile().isEmpty();
    m_sinceServerCheck.start();
}

QString WineRegistryBackend::serverRunningMessage() const
{
    // The longer message names the programs when WineServerLock can list them; an empty list gives
    // the shorter one.
    const QStringList programs = WineServerLock(m_prefixPath).runningPrograms();
    if (programs.isEmpty())
        return QStringLiteral("Wine is running for prefix %1; close Wine programs (wineserver -k) and try again")
            .arg(m_prefixPath);
    return QStringLiteral("Wine is running for prefix %1, kept alive by %2; close these Wine programs "
                          "(wineserver -k) and try again")
        .arg(m_prefixPath, programs.join(QStringLiteral(", ")));
}

QString WineRegistryBackend::damagedFileMessage() const
{
    // Only the first kept issue is shown: with three issues the text reads "<first>, and 2 more
    // problem(s)".
    QString reason = m_file->issues().value(0);
    if (m_file->issueCount() > 1)
        reason += QStringLiteral(", and %1 more problem(s)").arg(m_file->issueCount() - 1);
    return QStringLiteral("\"%1\" could not be read completely (%2); it is left unchanged").arg(m_userRegPath, reason);
}

QString WineRegistryBackend::unwritableFileReason() const
{
    // CR LF first: its first line also fails the signature check.
    if (m_file->hasCrLfLineEnds())
        return QStringLiteral("\"%1\" has CR LF line ends, which are not written back (Wine writes LF only); "
                              "it is left unchanged")
            .arg(m_userRegPath);
    // A damaged file is reported before a cut-off one, so a single reason is given.
    if (!m_file->isClean())
        return damagedFileMessage();
    if (m_file->looksCutOff())
        return QStringLiteral("\"%1\" looks cut off: it does not end with a complete key and a line feed as Wine "
                              "saves it; it is left unchanged")
            .arg(m_userRegPath);
    // An empty reason means the parsed file may be written back.
    return QString();
}

QString WineRegistryBackend::takeWarningToReport()
{
    // The server warning joins at most one file problem; a read error wins over the
    // unwritable-file reasons because the parsed content then is only the empty header.
    QStringList parts;
    if (m_serverRunning)
        parts << QStringLiteral("Wine is running for prefix %1: registry values are read from user.reg, which may "
                                "be older than what Wine holds in memory until it exits (wineserver -k)")
                     .arg(m_prefixPath);
    if (!m_readError.isEmpty())
        parts << m_readError;
    else if (const QString reason = unwritableFileReason(); !reason.isEmpty())
        parts << reason;
    m_warning = parts.join(QStringLiteral("; "));
    // A warning is reported once while it stays the same; storing an empty one too means a problem
    // that goes away and comes back is reported again.
    if (m_warning.isEmpty() || m_warning == m_reportedWarning) {
        m_reportedWarning = m_warning;
        return QString();
    }
    m_reportedWarning = m_warning;
    return m_warning;
}

template <typename Read>
auto WineRegistryBackend::read(bool look, Read &&work)
{
    // A unique_lock, so the mutex can be released before the handler runs.
    std::unique_lock lock(m_mutex);
    // A held read that finds the state good neither looks nor has news to report.
    const bool fresh = look || !m_loaded || !m_file;
    if (fresh)
        refresh();
    if (look)
        checkServer(false);
    // Only a fresh read refreshed the state, so only it can have a new warning to take.
    const QString report = fresh ? takeWarningToReport() : QString();
    // work runs under m_mutex, which is not recursive: it must not call back into this backend.
    auto result = work(static_cast<const WineRegistryFile &>(*m_file));
    // The handler is copied under the lock, so a concurrent setWarningHandler does not change the
    // one about to be called.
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

void WineRegistryBackend::tellStatus(const QString &status)
{
    // The handler is copied under the mutex and called outside it, so a handler that uses the
    // backend does not deadlock.
    StatusHandler handler;
    {
        std::lock_guard guard(m_mutex);
        handler = m_statusHandler;
    }
    if (handler)
        handler(status);
}

void WineRegistryBackend::waitForServer()
{
    const QString lock = WineServerLock(m_prefixPath).runningServerLockFile();
    // Nothing to wait for when no server runs, or when the wait timeout is zero or negative;
    // changeRefusal() then decides.
    if (lock.isEmpty() || m_serverWaitMs <= 0)
        return;
    // A compile leaves its server behind for a few seconds after it ends.
    tellStatus(QStringLiteral("Waiting for Wine to finish in prefix %1 before changing its registry...").arg(m_prefixPath));
    QElapsedTimer waited;
    waited.start();
    // Polls the same lock file every ServerPollMs until it is released or m_serverWaitMs passes;
    // with the default 15000 ms that is at most about 150 polls.
    while (WineServerLock::isHeld(lock) && waited.elapsed() < m_serverWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(ServerPollMs));
    // An empty status tells the handler the wait is over, whether the server ended or the wait ran
    // out.
    tellStatus(QString());
}

RegistryResult WineRegistryBackend::checkChangeable()
{
    // A missing prefix directory is refused before any wait.
    if (!QFileInfo(m_prefixPath).isDir())
        return RegistryResult::failure(QStringLiteral("The Wine prefix %1 does not exist").arg(m_prefixPath));
    waitForServer();
    // The same checks modify() makes, but without the prefix lock file, so the answer can change
    // before a later modify().
    std::lock_guard guard(m_mutex);
    return changeRefusal();
}

RegistryResult WineRegistryBackend::changeRefusal()
{
    // The server is checked first and forced past the 2000 ms cache, so a running server is named
    // even when the file is also damaged.
    checkServer(true);
    if (m_serverRunning)
        return RegistryResult::failure(serverRunningMessage());
    // refresh() parses again if another process changed the file, so the edit applies to current
    // content.
    refresh();
    if (!m_readError.isEmpty())
        return RegistryResult::failure(m_readError);
    if (const QString reason = unwritableFileReason(); !reason.isEmpty())
        return RegistryResult::failure(reason);
    return RegistryResult();
}

RegistryResult WineRegistryBackend::modify(const std::function<bool(WineRegistryFile &, quint64, QString *)> &edit)
{
    if (!QFileInfo(m_prefixPath).isDir())
        return RegistryResult::failure(QStringLiteral("The Wine prefix %1 does not exist").arg(m_prefixPath));
    waitForServer();

    // m_mutex is taken before the file lock, so reads in this process wait for the whole change.
    std::lock_guard guard(m_mutex);
    FileLock lock(lockFilePath());
    QString why;
    if (!lock.lock(m_lockTimeoutMs, &why))
        return RegistryResult::failure(why);
    // Checked under our lock, right before the write, to keep the window small.
    if (RegistryResult refusal = changeRefusal(); !refusal)
        return refusal;

    // One file time per change, so the key stamps and #time lines it writes agree.
    if (!edit(*m_file, WineRegistryFile::currentFileTime(), &why))
        return RegistryResult::failure(why);
    const QByteArray content = m_file->serialize();
    // Whatever happens next, the parsed file may no longer match the disk.
    m_loaded = false;
    if (!AtomicFileWriter::write(m_userRegPath, content, &why))
        return RegistryResult::failure(why);
    // The edited parse already matches the written bytes; it is kept only when the file on disk
    // now has their size, otherwise the next read parses it again.
    if (const auto stamp = FileStamp::ofPath(m_userRegPath); stamp && stamp->size == content.size()) {
        m_stamp = *stamp;
        m_loaded = true;
    }
    return RegistryResult();
}

bool WineRegistryBackend::keyExists(const QString &path)
{
    // Looking reads refresh and may recheck the server before answering.
    return read(true, [&](const WineRegistryFile &file) { return file.keyExists(path); });
}

bool WineRegistryBackend::hasSubkeys(const QString &path)
{
    return read(true, [&](const WineRegistryFile &file) { return file.hasSubkeys(path); });
}

std::optional<RegistryValue> WineRegistryBackend::value(const QString &path, const QString &name)
{
    return read(true, [&](const WineRegistryFile &file) { return file.value(path, name); });
}

QStringList WineRegistryBackend::valueNames(const QString &path)
{
    return read(true, [&](const WineRegistryFile &file) { return file.valueNames(path); });
}

// Held reads skip refresh and the server check once something is loaded, and then report no
// warning.
std::optional<RegistryValue> WineRegistryBackend::heldValue(const QString &path, const QString &name)
{
    return read(false, [&](const WineRegistryFile &file) { return file.value(path, name); });
}

QStringList WineRegistryBackend::heldValueNames(const QString &path)
{
    return read(false, [&](const WineRegistryFile &file) { return file.valueNames(path); });
}

RegistryResult WineRegistryBackend::setValue(const QString &path, const QString &name, const RegistryValue &value)
{
    // The reason pointer is left unset: file.setValue refuses only a file that is not clean, which
    // changeRefusal() already refused.
    return modify([&](WineRegistryFile &file, quint64 now, QString *) { return file.setValue(path, name, value, now); });
}

RegistryResult WineRegistryBackend::deleteValue(const QString &path, const QString &name)
{
    return modify([&](WineRegistryFile &file, quint64 now, QString *why) {
        if (file.deleteValue(path, name, now))
            return true;
        *why = QStringLiteral("The value \"%1\" does not exist in key %2").arg(name, path);
        return false;
    });
}

RegistryResult WineRegistryBackend::deleteKey(const QString &path)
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

QString WineRegistryBackend::warning() const
{
    // Returns the last warning a fresh read computed, whether or not it was reported.
    std::lock_guard guard(m_mutex);
    return m_warning;
}

void WineRegistryBackend::setWarningHandler(WarningHandler handler)
{
    std::lock_guard guard(m_mutex);
    m_warningHandler = std::move(handler);
}

void WineRegistryBackend::setStatusHandler(StatusHandler handler)
{
    std::lock_guard guard(m_mutex);
    m_statusHandler = std::move(handler);
}
