/*
 * Tests how WineServerLock finds the lock file of a prefix's wineserver and decides whether it is
 * held. The expected server directory name is built from the prefix's device and inode, and
 * WineServerLockHolder plays the server by holding a write lock from a child process. Cases cover
 * the default temp locations, a wineserver entry in the prefix as a file or a symlink, a bare
 * folder name found under TMPDIR or /tmp, and a server found by the folder it works in.
 */
#include "platform/WineServerLock.h"

#include "WineServerLockHolder.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Builds server-<dev>-<ino> from stat of the prefix, in lowercase hex without padding; the lock
// paths below are compared against this name.
QString serverDirName(const QString &prefix)
{
    struct stat info{};
    EXPECT_EQ(::stat(QFile::encodeName(prefix).constData(), &info), 0);
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return QString::fromLatin1(name);
}

} // namespace

TEST(WineServerLockTest, LooksWhereWineKeepsTheServerDirectoryOfThePrefix)
{
    QTemporaryDir prefix;
    QTemporaryDir named;
    ASSERT_TRUE(prefix.isValid() && named.isValid());
    const QString server = serverDirName(prefix.path());

    QStringList files = WineServerLock(prefix.path()).candidateLockFiles();
    // The first candidate lies under /tmp/.wine-<uid>, with the uid in decimal.
    EXPECT_EQ(files.value(0), QStringLiteral("/tmp/.wine-%1/%2/lock").arg(::getuid()).arg(server));
    EXPECT_TRUE(files.contains(QStringLiteral("/run/user/%1/wine/%2/lock").arg(::getuid()).arg(server)));

    // A prefix can name its server directory in a "wineserver" file.
    QFile entry(prefix.filePath("wineserver"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QFile::encodeName(named.path()) + "\n");
    entry.close();
    files = WineServerLock(prefix.path()).candidateLockFiles();
    EXPECT_TRUE(files.contains(named.filePath("lock")));
    EXPECT_TRUE(files.contains(named.filePath(server + "/lock")));

    // A prefix that does not exist cannot be stat'ed, so it has no candidates.
    EXPECT_TRUE(WineServerLock(prefix.filePath("missing")).candidateLockFiles().isEmpty());
}

TEST(WineServerLockTest, OnlyALockHeldByAnotherProcessCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lockFile = dir.filePath("server/lock");

    EXPECT_FALSE(WineServerLock::isHeld(lockFile)) << "missing file";
    {
        WineServerLockHolder holder(lockFile);
        ASSERT_TRUE(holder.locked());
        EXPECT_TRUE(WineServerLock::isHeld(lockFile));
    }
    // The holder's destructor closed the release pipe and waited for the child, whose exit dropped
    // the lock.
    EXPECT_FALSE(WineServerLock::isHeld(lockFile)) << "the holder has exited";

    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR);
    struct flock own{};
    own.l_type = F_WRLCK;
    own.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &own), 0);
    // A lock held by this very process does not show up in its own fcntl queries, so isHeld
    // reports false.
    EXPECT_FALSE(WineServerLock::isHeld(lockFile));
    ::close(fd);
}

TEST(WineServerLockTest, FindsTheServerNamedRelativeToATempFolder)
{
    // As Debian's Wine leaves it: the folder's name only, no line break, below
    // the temp folder of whoever started the server: ours, or /tmp when that
    // login had no TMPDIR of its own.
    QTemporaryDir ownTmp;
    QTemporaryDir inSlashTmp(QStringLiteral("/tmp/wine-XXXXXX"));
    QTemporaryDir prefix;
    ASSERT_TRUE(ownTmp.isValid() && inSlashTmp.isValid() && prefix.isValid());
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(ownTmp.path()));
    const struct
    {
        const char *name;
        QString root;
    } rows[] = {{"our TMPDIR", ownTmp.filePath("wine-AbC123")}, {"/tmp", inSlashTmp.path()}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile entry(prefix.filePath("wineserver"));
        // Truncate rewrites the entry for each row.
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the folder name is written, without a newline; the lock lies under that root plus
        // the server directory.
        entry.write(QFile::encodeName(QFileInfo(row.root).fileName()));
        entry.close();

        const QString lockFile = row.root + "/" + serverDirName(prefix.path()) + "/lock";
        WineServerLockHolder holder(lockFile);
        ASSERT_TRUE(holder.locked());
        EXPECT_EQ(WineServerLock(prefix.path()).runningServerLockFile(), lockFile);
    }
}

TEST(WineServerLockTest, FindsAServerByTheFolderItWorksIn)
{
    // Nothing names this folder; the server process sits in it.
    QTemporaryDir prefix;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(prefix.isValid() && elsewhere.isValid());
    const QString lockFile = elsewhere.filePath("wine-unknown/" + serverDirName(prefix.path()) + "/lock");
    {
        WineServerLockHolder bystander(lockFile);
        ASSERT_TRUE(bystander.locked());
        // The lock is held, but from another folder that nothing links to the prefix, so it does
        // not count.
        EXPECT_TRUE(WineServerLock(prefix.path()).runningServerLockFile().isEmpty()) << "works in another folder";
    }
    WineServerLockHolder server(lockFile, WineServerLockHolder::SitInLockFolder);
    ASSERT_TRUE(server.locked());
    EXPECT_EQ(WineServerLock(prefix.path()).runningServerLockFile(), lockFile);
    server.stop();
    // Once stop has reaped the child, no running server is found.
    EXPECT_TRUE(WineServerLock(prefix.path()).runningServerLockFile().isEmpty());
}

TEST(WineServerLockTest, FindsTheServerInTheNamedDirectory)
{
    QTemporaryDir prefix;
    QTemporaryDir named;
    ASSERT_TRUE(prefix.isValid() && named.isValid());
    // Here the wineserver entry is a symlink to the directory rather than a file naming it.
    ASSERT_TRUE(QFile::link(named.path(), prefix.filePath("wineserver")));
    const WineServerLock server(prefix.path());
    // No lock is held yet; the same object finds it once the holder locks, so the lookup is made
    // again at each call.
    EXPECT_TRUE(server.runningServerLockFile().isEmpty());

    const QString lockFile = named.filePath(serverDirName(prefix.path()) + "/lock");
    WineServerLockHolder holder(lockFile);
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(server.runningServerLockFile(), lockFile);
}
