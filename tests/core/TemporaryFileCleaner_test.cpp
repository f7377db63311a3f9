/*
 * Checks TemporaryFileCleaner, which deletes files with the extensions .dcu, .rsm, .bak and .vlb,
 * in any case, in a folder given as a Windows path and in all folders below it. Paths are mapped
 * to host paths through the prefix's WinePathMapper. The result lists each deleted file as a
 * report line in Windows form, or marks the call Refused with an Error for drive roots, the host
 * root and the home folder. Links to folders are not followed. Files that cannot be deleted are
 * neither removed nor counted. ExtensionMatches, WalkFiles, ReportQuestion and SaveDeletedList are
 * tested on their own.
 */
#include "app/core/TemporaryFileCleaner.h"

#include "tests/support/CodePageGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class TemporaryFileCleanerTest : public testing::Test
{
protected:
    void files(std::initializer_list<const char *> names) const
    {
        // Backslashes in a name create subfolders below C:\Proj; every file holds the single byte
        // "x".
        for (const char *name : names)
            m_prefix.writeFile(QStringLiteral("C:\\Proj\\") + QString::fromUtf8(name), "x");
    }

    // Files left below C:\Proj, as sorted Windows-style relative paths.
    QStringList remaining() const
    {
        // The slice after root.size() + 1 drops the root and its separator, so a host file
        // Proj/sub/b.DCU becomes "sub\b.DCU".
        const QString root = m_prefix.host(QStringLiteral("C:\\Proj"));
        QStringList left;
        // Hidden and System are included so that a dot-file the cleaner missed would still appear
        // here.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            left.append(it.next().mid(root.size() + 1).replace(QLatin1Char('/'), QLatin1Char('\\')));
        left.sort();
        return left;
    }

    // A fresh cleaner is built for each call from the prefix's path mapper.
    TemporaryFileCleaner cleaner() const { return TemporaryFileCleaner(m_prefix.mapper()); }

    TestPrefix m_prefix;
};

TEST_F(TemporaryFileCleanerTest, DeletesTheFourKindsInEveryFolderBelow)
{
    // Nine files; six are deleted. d.pas is kept, as are "dcu", which has no extension at all, and
    // g.dcu.txt, whose last extension is .txt. Case does not matter: .DCU and .Vlb both go.
    files({"a.dcu", "sub\\b.DCU", "c.bak", "d.pas", "sub\\deeper\\e.rsm", "f.Vlb", ".hidden.dcu", "dcu", "g.dcu.txt"});
    const TemporaryFileCleaner::Result result = cleaner().CleanTemporaryFiles(QStringLiteral("C:\\Proj"));
    EXPECT_FALSE(result.Refused);
    EXPECT_EQ(result.Count(), 6);
    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("d.pas"), QStringLiteral("dcu"), QStringLiteral("g.dcu.txt")}));

    // Windows paths; the order within a folder is the system's.
    QStringList expected{QStringLiteral(u"删除: C:\\Proj\\a.dcu"), QStringLiteral(u"删除: C:\\Proj\\sub\\b.DCU"),
                         QStringLiteral(u"删除: C:\\Proj\\c.bak"), QStringLiteral(u"删除: C:\\Proj\\sub\\deeper\\e.rsm"),
                         QStringLiteral(u"删除: C:\\Proj\\f.Vlb"), QStringLiteral(u"删除: C:\\Proj\\.hidden.dcu")};
    // Both lists are sorted before comparing, since the system's listing order is not fixed.
    QStringList sorted = result.Deleted;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    const qsizetype deeper = result.Deleted.indexOf(QStringLiteral(u"删除: C:\\Proj\\sub\\deeper\\e.rsm"));
    const qsizetype sub = result.Deleted.indexOf(QStringLiteral(u"删除: C:\\Proj\\sub\\b.DCU"));
    EXPECT_EQ(std::abs(deeper - sub), 1); // sub's entries are walked together, depth first
}

TEST_F(TemporaryFileCleanerTest, ThreeOfFourFilesAreLeftovers)
{
    files({"a.dcu", "sub\\b.DCU", "c.bak", "d.pas"});
    // The leading spaces and the trailing backslash are ignored, so this cleans the same C:\Proj
    // folder.
    const auto result = cleaner().CleanTemporaryFiles(QStringLiteral("  C:\\Proj\\ "));
    EXPECT_EQ(result.Count(), 3);
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("d.pas")});
    // The question appends the folder and the deleted count (3 here) to the given leading text.
    EXPECT_EQ(TemporaryFileCleaner::ReportQuestion(QStringLiteral(u"安装组件包成功.\r\n\r\n"), QStringLiteral("C:\\Proj"),
                                                   result.Count()),
              QStringLiteral(u"安装组件包成功.\r\n\r\n目录:C:\\Proj下.\r\n清理 Delphi 产生的无需文件完成.\r\n"
                             u"共清理文件数: 3 个.\r\n是否保存清理日志?"));
}

TEST_F(TemporaryFileCleanerTest, NothingToDeleteAndNoFolderGiveAnEmptyList)
{
    files({"d.pas"});
    // A folder with nothing to delete, an empty string, a missing folder and a drive letter the
    // prefix lacks all give an empty list, and none of them counts as a refusal.
    for (const QString &folder : {QStringLiteral("C:\\Proj"), QString(), QStringLiteral("C:\\NoSuchFolder"),
                                  QStringLiteral("Q:\\Proj")}) {
        const auto result = cleaner().CleanTemporaryFiles(folder);
        EXPECT_FALSE(result.Refused) << folder.toStdString();
        EXPECT_TRUE(result.Deleted.isEmpty()) << folder.toStdString();
    }
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("d.pas")});
}

TEST_F(TemporaryFileCleanerTest, RootsAndTheHomeFolderAreRefusedUntouched)
{
    m_prefix.writeFile(QStringLiteral("C:\\top.dcu"), "x");
    const QString home = QDir::homePath();
    const WinePathMapper paths = m_prefix.mapper();
    // No dosdevices\z: in the test prefix: link one, as Wine does.
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), m_prefix.path() + QStringLiteral("/dosdevices/z:")));
    // The C: root in several spellings, including one reached through "..", another drive's root,
    // the host root through Z:, and the home folder with and without a trailing backslash.
    for (const QString &folder : {QStringLiteral("C:\\"), QStringLiteral("c:"), QStringLiteral(" C:\\ "),
                                  QStringLiteral("C:\\Proj\\.."), QStringLiteral("D:\\"), QStringLiteral("Z:\\"),
                                  paths.toWindows(home), paths.toWindows(home) + QLatin1Char('\\')}) {
        const auto result = cleaner().CleanTemporaryFiles(folder);
        EXPECT_TRUE(result.Refused) << folder.toStdString();
        EXPECT_FALSE(result.Error.isEmpty());
        EXPECT_TRUE(result.Deleted.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(m_prefix.host(QStringLiteral("C:\\top.dcu"))));
    EXPECT_TRUE(cleaner().RefusalReason(QStringLiteral("Z:\\")).contains(QLatin1String("root of the host")));
    EXPECT_TRUE(cleaner().RefusalReason(QStringLiteral("D:\\")).contains(QLatin1String("drive D:")));
}

TEST_F(TemporaryFileCleanerTest, LinksAreNotFollowedIntoFolders)
{
    files({"a.dcu"});
    m_prefix.writeFile(QStringLiteral("D:\\Elsewhere\\keep.dcu"), "x");
    // The link folder is not followed, so D:\Elsewhere\keep.dcu is kept while both C:\Proj\a.dcu
    // and the alias.dcu link are deleted, giving a count of 2.
    ASSERT_TRUE(QFile::link(m_prefix.host(QStringLiteral("D:\\Elsewhere")), m_prefix.host(QStringLiteral("C:\\Proj")) + "/link"));
    // A link to a file is a file: the link goes, its target stays.
    ASSERT_TRUE(QFile::link(m_prefix.host(QStringLiteral("D:\\Elsewhere\\keep.dcu")),
                            m_prefix.host(QStringLiteral("C:\\Proj")) + "/alias.dcu"));

    const auto result = cleaner().CleanTemporaryFiles(QStringLiteral("C:\\Proj"));
    EXPECT_EQ(result.Count(), 2);
    EXPECT_TRUE(QFileInfo::exists(m_prefix.host(QStringLiteral("D:\\Elsewhere\\keep.dcu"))));
    // The alias is gone from C:\Proj, and the file it pointed to is still in place.
    EXPECT_FALSE(QFileInfo(m_prefix.host(QStringLiteral("C:\\Proj")) + "/alias.dcu").isSymLink());
}

// A folder whose files cannot be deleted, even by root (which ignores the
// folder's mode): read-only, and immutable where the file system allows it.
class LockedFolder
{
public:
    // Removing write permission is enough for a normal user. For root, the folder is also opened
    // and marked immutable, and its original flags are kept so they can be put back.
    explicit LockedFolder(const QString &path) : m_path(path)
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::geteuid() != 0)
            return;
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            m_flags = flags;
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Undoes the constructor in reverse: it clears the immutable flag, closes the descriptor and
    // gives write permission back so the temporary prefix can be deleted.
    ~LockedFolder()
    {
        if (m_immutable)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // False only for root when the immutable flag could not be set, for example on a file system
    // without such flags.
    bool locked() const { return ::geteuid() != 0 || m_immutable; }

private:
    QString m_path;
    // Stays -1 unless the constructor ran as root and the open succeeded; the destructor closes it
    // only in that case.
    int m_fd = -1;
    int m_flags = 0;
    bool m_immutable = false;
};

TEST_F(TemporaryFileCleanerTest, UndeletableFilesStayAndAreNotCounted)
{
    // Only a.dcu and z.dcu can go. The two files in the locked folder cannot be removed, and
    // readonly.bak is kept because of its read-only attribute.
    files({"a.dcu", "locked\\b.dcu", "locked\\c.bak", "readonly.bak", "z.dcu"});
    // A file nobody may write carries the read-only attribute under Wine.
    QFile::setPermissions(m_prefix.host(QStringLiteral("C:\\Proj\\readonly.bak")), QFileDevice::ReadOwner);
    const LockedFolder locked(m_prefix.host(QStringLiteral("C:\\Proj\\locked")));
    if (!locked.locked())
        GTEST_SKIP() << "cannot make a folder whose files root cannot delete here";

    const auto result = cleaner().CleanTemporaryFiles(QStringLiteral("C:\\Proj"));
    // Only the two files actually removed are counted, not the five that matched.
    EXPECT_EQ(result.Count(), 2);
    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("locked\\b.dcu"), QStringLiteral("locked\\c.bak"),
                                        QStringLiteral("readonly.bak")}));
}

TEST(TemporaryFileCleanerMatch, ExtensionRules)
{
    const QStringList temporary = TemporaryFileCleaner::TemporaryExtensions();
    // The table below pins down the rules: an empty list matches every file, only the last
    // extension counts, and the dot of a folder name is no extension.
    EXPECT_EQ(temporary, (QStringList{".dcu", ".rsm", ".bak", ".vlb"}));
    struct Case
    {
        const char *file;
        QStringList extensions;
        bool matches;
    } cases[] = {
        {"a.dcu", temporary, true},
        {"A.DCU", temporary, true},
        {"a.pas", temporary, false},
        {"noext", temporary, false},
        {"a.dcu.pas", temporary, false},
        {"a.pas", {}, true},
        {"noext", {".*"}, true},
        {"a.pas", {".pas", ".*"}, true},
        {"a.pas", {".dcu", ".*"}, false},     // ".*" counts only first
        {"a.DCUX", {".DCU"}, true},           // an entry as written inside the extension
        {"a.dcux", {".dcu"}, false},          // the extension is upper-cased, the entry is not
        {"noext", {QString()}, false},        // without extension, never
        {"dir.d\\file", temporary, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemporaryFileCleaner::ExtensionMatches(QString::fromUtf8(c.file), c.extensions), c.matches) << c.file;
}

TEST_F(TemporaryFileCleanerTest, WalkWithoutRecursionCountsFromOneInThatFolderOnly)
{
    files({"a.pas", "sub\\b.pas", "c.pas", "d.txt"});
    QStringList seen;
    int last = 0;
    // The call is not recursive and filters on ".PAS". The callback gets a running number starting
    // at 1, the Windows path and the host path of each file. Only a.pas and c.pas qualify:
    // sub\b.pas is in a subfolder and d.txt has another extension.
    const int count = cleaner().WalkFiles(QStringLiteral("C:\\Proj"), false, {QStringLiteral(".PAS")},
                                          [&](int n, const QString &full, const QString &host) {
                                              EXPECT_EQ(n, last + 1);
                                              last = n;
                                              EXPECT_TRUE(QFileInfo(host).isFile());
                                              seen.append(full);
                                          });
    seen.sort();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("C:\\Proj\\a.pas"), QStringLiteral("C:\\Proj\\c.pas")}));
}

TEST_F(TemporaryFileCleanerTest, DeletedListIsSavedInTheAnsiPage)
{
    // The guard sets the ANSI code page to 936 for this test; SaveDeletedList writes in whatever
    // page is current.
    const CodePageGuard pages(936);
    const QString file = m_prefix.path() + QStringLiteral("/log.txt");
    ASSERT_TRUE(TemporaryFileCleaner::SaveDeletedList(file, {QStringLiteral(u"删除: C:\\a.dcu"), QStringLiteral(u"删除: C:\\b.dcu")}));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each line ends in CRLF, and the non-ASCII prefix is written as the bytes of the current
    // page, not as UTF-8.
    EXPECT_EQ(saved.readAll(), QByteArray("\xC9\xBE\xB3\xFD: C:\\a.dcu\r\n\xC9\xBE\xB3\xFD: C:\\b.dcu\r\n"));
}

} // namespace
