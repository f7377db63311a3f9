/*
 * Tests WineRegistryBackend, which reads and changes a user.reg file kept in Wine's text registry
 * format inside a prefix. Each test writes a file, or a folder or FIFO, in place of user.reg in a
 * temporary prefix, then checks reads, results, warnings and the bytes left on disk. The tests
 * cover a missing file and what the first write creates, edits made by others, damaged files, a
 * running Wine server that blocks or delays writes, and two processes writing at once. They also
 * cover the lock timeout, a missing or unreadable prefix, and threads that must each get their own
 * result. The helpers build string values as UTF-16LE data with a terminator, and the fixture can
 * point the server lock at a folder inside the prefix.
 */
#include "platform/ChildProcess.h"
#include "platform/FileLock.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineRegistryFile.h"
#include "platform/WineServerLock.h"

#include "WineServerLockHolder.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// The buffer is zero-filled for size+1 code units, and only the first size units are written, so
// the last two bytes stay zero as the terminator. Example: "1" gives 4 bytes, 31 00 00 00.
QByteArray utf16z(const QString &text)
{
    QByteArray bytes((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Builds a string value in the same shape as the values read back from user.reg, so EXPECT_EQ can
// compare the two directly.
RegistryValue sz(const QString &text)
{
    return RegistryValue{RegistryValue::Sz, utf16z(text)};
}

// Backslashes are doubled once for C++ and once more by the file format. "C:\\\\Delphi7" here
// becomes C:\\Delphi7 in the file, which is read as C:\Delphi7, the same value sz("C:\\Delphi7")
// builds.
const QByteArray Sample = "WINE REGISTRY Version 2\n"
                          ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
                          "\n"
                          "#arch=win64\n"
                          "\n"
                          "[Software\\\\Borland\\\\Delphi\\\\7.0] 1700000100\n"
                          "#time=1da17480207ca00\n"
                          "\"RootDir\"=\"C:\\\\Delphi7\"\n";

// The temporary folder stands for the Wine prefix; user.reg and any lock files are created inside
// it.
class WineRegistryBackendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_prefix.isValid()); }

    QString userReg() const { return m_prefix.filePath("user.reg"); }

    // Truncate makes each call replace the whole file, so a test can rewrite user.reg behind a
    // running backend.
    void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Returns an empty array when the file cannot be opened, so a missing user.reg reads as empty.
    QByteArray readUserReg() const
    {
        QFile file(userReg());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Builds server-dir/server-<device>-<inode>/lock from the prefix's stat data in hex. For
    // example, device 2051 and inode 6699 give server-803-1a2b.
    QString serverLockFile() const
    {
        struct stat info{};
        ::stat(QFile::encodeName(m_prefix.path()).constData(), &info);
        return m_prefix.filePath(QStringLiteral("server-dir/server-%1-%2/lock")
                                     .arg(qulonglong(info.st_dev), 0, 16)
                                     .arg(qulonglong(info.st_ino), 0, 16));
    }

    // Points the prefix at a server directory inside it, so the test needs
    // nothing outside its temporary folder.
    void nameServerDirectory() { writeFile(m_prefix.filePath("wineserver"), QFile::encodeName(m_prefix.filePath("server-dir"))); }

    // Removed with its contents when the fixture is destroyed, taking user.reg and the lock files
    // with it.
    QTemporaryDir m_prefix;
};

} // namespace

// With no system.reg the created file says win64. A win32 system.reg makes the new user.reg say
// win32, so the arch line follows the prefix.
TEST_F(WineRegistryBackendTest, MissingFileReadsEmptyAndTheFirstWriteCreatesItInWineFormat)
{
    struct Row
    {
        const char *name;
        QByteArray systemReg;
        const char *arch;
    };
    const Row rows[] = {
        {"new prefix", QByteArray(), "#arch=win64"},
        {"32-bit prefix", "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n", "#arch=win32"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(userReg());
        QFile::remove(m_prefix.filePath("system.reg"));
        if (!row.systemReg.isEmpty())
            writeFile(m_prefix.filePath("system.reg"), row.systemReg);
        WineRegistryBackend backend(userReg());

        // The file is absent, so every read is empty and every delete fails.
        EXPECT_FALSE(backend.keyExists("Software"));
        EXPECT_FALSE(backend.value("Software\\X", "v"));
        EXPECT_TRUE(backend.valueNames("Software\\X").isEmpty());
        EXPECT_FALSE(backend.deleteValue("Software\\X", "v"));
        EXPECT_FALSE(QFile::exists(userReg())) << "reads and failed deletes create nothing";

        // The first successful write creates user.reg and reports an empty error text.
        const RegistryResult created = backend.setValue("Software\\X", "v", sz("1"));
        ASSERT_TRUE(created) << created.error().toStdString();
        EXPECT_TRUE(created.error().isEmpty());
        const QByteArray content = readUserReg();
        EXPECT_TRUE(content.startsWith("WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                                       + QByteArray(row.arch) + "\n\n[Software\\\\X] "))
            << content.toStdString();
        EXPECT_TRUE(content.endsWith("\n#class=\"Data\"\n\"v\"=\"1\"\n"));
        EXPECT_TRUE(WineRegistryFile(content).isClean());
        // Key and value names are matched without regard to case.
        EXPECT_EQ(backend.value("software\\x", "V"), sz("1"));
    }
}

TEST_F(WineRegistryBackendTest, ChangesKeepOtherBytesAndFollowChangesMadeOnDisk)
{
    writeFile(userReg(), Sample);
    WineRegistryBackend backend(userReg());
    EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi7"));

    // Someone else rewrites the file (same size even): the next read sees it.
    QByteArray edited = Sample;
    // "Delphi7" and "Delphi8" have the same length, so the rewrite leaves the file size unchanged
    // and the backend must still notice it.
    edited.replace("Delphi7", "Delphi8");
    writeFile(userReg(), edited);
    EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi8"));

    // The new value is appended after RootDir, and everything before the first key line is kept
    // byte for byte.
    ASSERT_TRUE(backend.setValue("Software\\Borland\\Delphi\\7.0", "Version", sz("7.0")));
    const QByteArray content = readUserReg();
    EXPECT_TRUE(content.startsWith(edited.left(edited.indexOf("[Software"))));
    EXPECT_TRUE(content.endsWith("\"RootDir\"=\"C:\\\\Delphi8\"\n\"Version\"=\"7.0\"\n"));

    // Only user.reg and our lock file are left in the prefix: no temporary files.
    EXPECT_EQ(QDir(m_prefix.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".zemblar-registry.lock", "user.reg"}));
    // Deleting 7.0 removes only that key; its parent Delphi is kept.
    EXPECT_TRUE(backend.deleteKey("Software\\Borland\\Delphi\\7.0"));
    EXPECT_FALSE(backend.keyExists("Software\\Borland\\Delphi\\7.0"));
    EXPECT_TRUE(backend.keyExists("Software\\Borland\\Delphi"));
}

// Three damaged files: one starts with a UTF-8 byte order mark, one has a string with no closing
// quote, and one ends inside a hex continuation. Each is read as far as possible but never
// written.
TEST_F(WineRegistryBackendTest, AFileThatCouldNotBeParsedIsNeverRewritten)
{
    const QByteArray damaged[] = {
        "\xef\xbb\xbf" + Sample,
        Sample + "\"Broken\"=\"no end\n",
        Sample + "\"Cut\"=hex:01,02,\\",
    };
    for (const QByteArray &content : damaged) {
        SCOPED_TRACE(content.right(20).toStdString());
        writeFile(userReg(), content);
        // The inode and modification nanoseconds are compared after the refused changes, proving
        // the file was neither replaced nor rewritten.
        struct stat before{};
        ::stat(QFile::encodeName(userReg()).constData(), &before);
        WineRegistryBackend backend(userReg());
        QStringList warnings;
        backend.setWarningHandler([&](const QString &warning) { warnings << warning; });

        EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi7"));
        EXPECT_TRUE(backend.keyExists("Software\\Borland"));
        const RegistryResult refused = backend.setValue("Software\\Borland\\Delphi\\7.0", "RootDir", sz("x"));
        EXPECT_FALSE(refused);
        EXPECT_TRUE(refused.error().contains("could not be read completely")) << refused.error().toStdString();
        EXPECT_FALSE(backend.deleteValue("Software\\Borland\\Delphi\\7.0", "RootDir"));
        EXPECT_FALSE(backend.deleteKey("Software\\Borland\\Delphi\\7.0"));

        // Several refused calls produce only one warning through the handler.
        EXPECT_EQ(warnings.size(), 1) << "reported once";
        EXPECT_TRUE(warnings.value(0).contains("line ")) << warnings.value(0).toStdString();
        EXPECT_EQ(backend.warning(), warnings.value(0));
        EXPECT_EQ(readUserReg(), content);
        struct stat after{};
        ::stat(QFile::encodeName(userReg()).constData(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

// The server wait is set to 0, so a running server refuses a change at once instead of waiting.
TEST_F(WineRegistryBackendTest, ChangesAreRefusedWhileWineRunsForThePrefix)
{
    writeFile(userReg(), Sample);
    nameServerDirectory();
    WineRegistryBackend backend(userReg());
    backend.setServerWaitTimeout(0);
    QStringList warnings;
    backend.setWarningHandler([&](const QString &warning) { warnings << warning; });
    // No server lock is held yet, so the read gives no warning.
    ASSERT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi7"));
    EXPECT_TRUE(warnings.isEmpty());

    {
        // Holding the server lock for this scope makes the backend see Wine as running for the
        // prefix; the lock is released when the block ends.
        WineServerLockHolder server(serverLockFile());
        ASSERT_TRUE(server.locked());
        const RegistryResult refused = backend.setValue("Software\\Borland\\Delphi\\7.0", "RootDir", sz("x"));
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.error(), QStringLiteral("Wine is running for prefix %1; close Wine programs "
                                                      "(wineserver -k) and try again")
                                           .arg(m_prefix.path()));
        EXPECT_FALSE(backend.deleteKey("Software\\Borland\\Delphi\\7.0"));
        EXPECT_EQ(readUserReg(), Sample);

        // Reads still answer from the file, with one warning that it may be stale.
        EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi7"));
        EXPECT_TRUE(backend.keyExists("Software\\Borland"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith("Wine is running for prefix")) << warnings[0].toStdString();
    }

    // The server lock is released here, so the same change now succeeds and the earlier warning is
    // cleared.
    const RegistryResult written = backend.setValue("Software\\Borland\\Delphi\\7.0", "RootDir", sz("x"));
    EXPECT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("x"));
    EXPECT_TRUE(backend.warning().isEmpty());
}

// Two forked children each write 30 shared values and update their own key 30 times. The file must
// end with all 60 shared values and both final counts.
TEST_F(WineRegistryBackendTest, ConcurrentWritersInTwoProcessesLoseNoUpdate)
{
    writeFile(userReg(), Sample);
    constexpr int Writers = 2;
    constexpr int ValuesEach = 30;
    pid_t children[Writers];
    for (int writer = 0; writer < Writers; ++writer) {
        children[writer] = ::fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] == 0) {
            WineRegistryBackend backend(userReg());
            bool ok = true;
            for (int i = 0; i < ValuesEach; ++i) {
                // The call is placed before "&& ok", so it runs every time even after a failure,
                // and ok stays false once anything has failed.
                ok = backend.setValue("Software\\Shared", QStringLiteral("w%1_%2").arg(writer).arg(i),
                                      sz(QString::number(i))).ok()
                    && ok;
                // Each writer also keeps its own key, so both edit the same file in different places.
                ok = backend.setValue(QStringLiteral("Software\\Own%1").arg(writer), "count", sz(QString::number(i))).ok() && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // Each child must exit normally with code 0, meaning every one of its writes succeeded.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    WineRegistryBackend backend(userReg());
    EXPECT_EQ(backend.valueNames("Software\\Shared").size(), Writers * ValuesEach);
    for (int writer = 0; writer < Writers; ++writer) {
        for (int i = 0; i < ValuesEach; ++i)
            EXPECT_EQ(backend.value("Software\\Shared", QStringLiteral("w%1_%2").arg(writer).arg(i)), sz(QString::number(i)));
        // The last value written to each child's own key is ValuesEach - 1, that is 29.
        EXPECT_EQ(backend.value(QStringLiteral("Software\\Own%1").arg(writer), "count"), sz(QString::number(ValuesEach - 1)));
    }
    EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi7"));
    EXPECT_TRUE(WineRegistryFile(readUserReg()).isClean());
}

// Another holder takes the backend's own lock file first, so setValue waits its 100 ms and then
// refuses with a "locked" message; after unlock it goes through.
TEST_F(WineRegistryBackendTest, AChangeWaitsForAnotherWriterAndGivesUpAfterTheTimeout)
{
    writeFile(userReg(), Sample);
    WineRegistryBackend backend(userReg());
    backend.setLockTimeout(100);
    FileLock other(backend.lockFilePath());
    ASSERT_TRUE(other.lock(0));
    const RegistryResult refused = backend.setValue("Software\\X", "v", sz("1"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains("locked")) << refused.error().toStdString();
    EXPECT_EQ(readUserReg(), Sample);
    other.unlock();
    EXPECT_TRUE(backend.setValue("Software\\X", "v", sz("1")));
}

// A write into a folder that does not exist is refused, and the folder is not created.
TEST_F(WineRegistryBackendTest, NothingIsCreatedForAMissingPrefix)
{
    WineRegistryBackend backend(m_prefix.filePath("nowhere/user.reg"));
    EXPECT_FALSE(backend.keyExists("Software"));
    const RegistryResult refused = backend.setValue("Software\\X", "v", sz("1"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains("does not exist"));
    EXPECT_FALSE(QFileInfo::exists(m_prefix.filePath("nowhere")));
}

// A folder named user.reg cannot be opened for reading even by a privileged user, so both the read
// warning and the write refusal start with "Cannot read".
TEST_F(WineRegistryBackendTest, AnUnreadableFileIsReportedAndLeftAlone)
{
    // A folder where user.reg should be cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir(m_prefix.path()).mkdir("user.reg"));
    WineRegistryBackend backend(userReg());
    EXPECT_FALSE(backend.keyExists("Software"));
    EXPECT_TRUE(backend.warning().startsWith("Cannot read")) << backend.warning().toStdString();
    const RegistryResult refused = backend.setValue("Software\\X", "v", sz("1"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith("Cannot read")) << refused.error().toStdString();
    EXPECT_TRUE(QFileInfo(userReg()).isDir());
}

// Each row can still be parsed and read, but writes are refused with the row's reason, and the
// file bytes stay unchanged.
TEST_F(WineRegistryBackendTest, FilesWineWouldNotHaveWrittenAreReadButNeverChanged)
{
    QByteArray crLf = Sample;
    crLf.replace("\n", "\r\n");
    struct Row
    {
        const char *name;
        QByteArray content;
        const char *reason;
    };
    const Row rows[] = {
        // Cut where the rest still parses: a shorter value, a key without its lines.
        {"cut in the middle of a line", Sample + "\"Raw\"=hex:01,02", "looks cut off"},
        {"cut after a key line", Sample + "\n[Software\\\\Borland\\\\Delphi\\\\7.0\\\\Known Packages] 1700000101\n",
         "looks cut off"},
        {"CR LF line ends", crLf, "has CR LF line ends, which are not written back"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(userReg(), row.content);
        WineRegistryBackend backend(userReg());
        QStringList warnings;
        backend.setWarningHandler([&](const QString &warning) { warnings << warning; });

        EXPECT_EQ(backend.value("Software\\Borland\\Delphi\\7.0", "RootDir"), sz("C:\\Delphi7"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(row.reason)) << warnings[0].toStdString();
        const RegistryResult refused = backend.setValue("Software\\Borland\\Delphi\\7.0", "RootDir", sz("x"));
        EXPECT_FALSE(refused);
        EXPECT_TRUE(refused.error().contains(row.reason)) << refused.error().toStdString();
        EXPECT_EQ(readUserReg(), row.content);
    }
}

// Opening a FIFO for reading blocks until a writer appears, so the backend runs in a thread. The
// main thread waits up to 10 s before freeing it.
TEST_F(WineRegistryBackendTest, AFifoInPlaceOfUserRegIsRefusedWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(userReg()).constData(), 0600), 0);
    std::atomic<bool> done{false};
    RegistryResult refused;
    bool keyFound = true;
    std::thread worker([&] {
        WineRegistryBackend backend(userReg());
        backend.setWarningHandler([](const QString &) {});
        keyFound = backend.keyExists("Software");
        refused = backend.setValue("Software\\X", "v", sz("1"));
        done = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The timeout result is recorded before the FIFO is unblocked, so a blocking backend still
    // fails the test after the thread ends instead of hanging it.
    const bool blocked = !done;
    while (!done) {
        // Give each blocked open a writer, so the thread can end.
        const int writer = ::open(QFile::encodeName(userReg()).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    ASSERT_FALSE(blocked) << "the registry blocked on a FIFO";
    EXPECT_FALSE(keyFound);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains("it is a FIFO, not a regular file")) << refused.error().toStdString();
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(userReg()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The status handler gets a waiting message when a change starts waiting for the server, and an
// empty string when the wait ends.
TEST_F(WineRegistryBackendTest, AChangeWaitsForWineToFinishAndSaysSo)
{
    writeFile(userReg(), Sample);
    nameServerDirectory();
    WineRegistryBackend backend(userReg());
    QStringList statuses;
    backend.setStatusHandler([&](const QString &status) { statuses << status; });

    WineServerLockHolder server(serverLockFile());
    ASSERT_TRUE(server.locked());
    backend.setServerWaitTimeout(200);
    // With a 200 ms wait and the lock still held, the change is refused after giving both status
    // messages.
    EXPECT_FALSE(backend.setValue("Software\\X", "v", sz("1"))) << "still running after the wait";
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_TRUE(statuses[0].startsWith("Waiting for Wine to finish in prefix " + m_prefix.path()))
        << statuses[0].toStdString();
    EXPECT_EQ(statuses[1], QString()) << "the wait is over";

    // A server that ends while the change waits (as one does after a compile).
    statuses.clear();
    backend.setServerWaitTimeout(WineRegistryBackend::DefaultServerWaitMs);
    // The lock is released after 300 ms, during the default wait, so the same change succeeds.
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server.stop();
    });
    const RegistryResult written = backend.setValue("Software\\X", "v", sz("1"));
    ending.join();
    EXPECT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(statuses.size(), 2);
    EXPECT_EQ(backend.value("Software\\X", "v"), sz("1"));
}

// Starts a real wineserver with a TMPDIR different from the one the backend sees. It checks that
// the backend still finds the server and refuses the change. The test is skipped when wineserver
// is not on the PATH.
TEST_F(WineRegistryBackendTest, AServerStartedWithAnotherTempFolderKeepsUserRegUntouched)
{
    const QString wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    if (wineserver.isEmpty())
        GTEST_SKIP() << "Wine is not installed";
    writeFile(userReg(), Sample);
    // The server's login had its own temp folder; ours is another.
    QTemporaryDir serverTmp;
    QTemporaryDir ourTmp;
    ASSERT_TRUE(serverTmp.isValid() && ourTmp.isValid());
    // Killed and reaped when the test ends; it starts no program and holds nothing of ours.
    ChildProcess server;
    ASSERT_TRUE(server.start({wineserver, QStringLiteral("--foreground"), QStringLiteral("--persistent")}, QString(),
                             {"WINEPREFIX=" + m_prefix.path(), "TMPDIR=" + serverTmp.path()}))
        << server.errorString().toStdString();
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(ourTmp.path()));
    WineRegistryBackend backend(userReg());
    backend.setServerWaitTimeout(0);
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 10 s until the server's lock file can be found, so the check below does not
    // run before the server has started.
    while (WineServerLock(m_prefix.path()).runningServerLockFile().isEmpty() && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const RegistryResult refused = backend.setValue("Software\\Borland\\Delphi\\7.0", "RootDir", sz("x"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith("Wine is running for prefix")) << refused.error().toStdString();
    EXPECT_EQ(readUserReg(), Sample);
}

// Three threads share one backend and each repeat one change 40 times. A change that succeeds must
// report an empty reason, and a refused one must report exactly its own reason.
TEST_F(WineRegistryBackendTest, EveryChangeReturnsItsOwnReasonWhateverOtherThreadsDo)
{
    writeFile(userReg(), Sample);
    WineRegistryBackend backend(userReg());
    struct Writer
    {
        std::function<RegistryResult()> change;
        QString reason;
    };
    const Writer writers[] = {
        {[&] { return backend.setValue("Software\\Ok", "v", sz("1")); }, QString()},
        {[&] { return backend.deleteValue("Software\\Borland\\Delphi\\7.0", "Missing"); },
         "The value \"Missing\" does not exist in key Software\\Borland\\Delphi\\7.0"},
        {[&] { return backend.deleteKey("Software\\Borland"); }, "The key Software\\Borland still has subkeys"},
    };
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const Writer &writer : writers) {
        // Each thread keeps a pointer to its writer entry; the array outlives the threads because
        // they are joined before the test ends.
        threads.emplace_back([&wrong, own = &writer] {
            for (int i = 0; i < 40; ++i) {
                const RegistryResult result = own->change();
                // A result is wrong when its success does not match an empty expected reason, or
                // when its error text differs from that reason.
                if (result.ok() != own->reason.isEmpty() || result.error() != own->reason)
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
