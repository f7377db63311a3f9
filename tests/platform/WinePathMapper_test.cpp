/*
 * Tests how WinePathMapper turns Windows paths into host paths for a Wine prefix, and host paths
 * back into Windows paths. The fixture builds a temporary prefix whose dosdevices folder holds
 * four drive links: c: relative to drive_c, z: to the host root, d: into drive_c/Work so that two
 * drives share one folder, and e: to a folder that is never made. The tests cover case-insensitive
 * lookup, text handling of dots, drive choice in toWindows, relative paths, the existence checks,
 * and a prefix with no dosdevices folder.
 */
#include "platform/WinePathMapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A prefix laid out as Wine does it, plus a D: drive that lives inside drive_c so
// that two drives hold the same host folder.
class WinePathMapperTest : public testing::Test
{
protected:
    // The root is taken in canonical form so the expected paths built from it still compare equal
    // when the temporary folder is reached through a symlink.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        m_prefix = m_root + QStringLiteral("/prefix");
        mkdir(QStringLiteral("prefix/dosdevices"));
        mkdir(QStringLiteral("prefix/drive_c/Program Files/Borland/Delphi7/Bin"));
        mkdir(QStringLiteral("prefix/drive_c/Work/Demo"));
        mkdir(QStringLiteral("prefix/drive_c/Case/Bin"));
        // Two folders that differ only in case give a case-insensitive lookup two matches; the
        // exactSpellingWins row depends on both existing.
        mkdir(QStringLiteral("prefix/drive_c/Case/BIN"));
        mkdir(QStringLiteral("outside/Lib"));
        touch(QStringLiteral("prefix/drive_c/Work/Demo/Project1.dpr"));
        // c: is relative to the dosdevices folder and d: is absolute, so both link forms are
        // covered; e: points at a folder never created, so its link dangles.
        link(QStringLiteral("../drive_c"), QStringLiteral("c:"));
        link(QStringLiteral("/"), QStringLiteral("z:"));
        link(m_prefix + QStringLiteral("/drive_c/Work"), QStringLiteral("d:"));
        link(m_root + QStringLiteral("/gone"), QStringLiteral("e:"));
    }

    // A failing ASSERT_TRUE in a helper only leaves that helper, so each helper reports its own
    // failure and SetUp goes on.
    void mkdir(const QString &relative) { ASSERT_TRUE(QDir(m_root).mkpath(relative)); }
    void touch(const QString &relative)
    {
        QFile file(m_root + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void link(const QString &target, const QString &name)
    {
        ASSERT_TRUE(QFile::link(target, m_prefix + QStringLiteral("/dosdevices/") + name));
    }
    QString driveC() const { return m_prefix + QStringLiteral("/drive_c"); }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_prefix;
};

// Each row expects driveC() plus hostUnderDriveC, so every row in this table maps onto C:; an
// empty suffix expects the drive_c folder itself.
struct ToHostCase
{
    const char *name;
    QString windowsPath;
    QString hostUnderDriveC; // empty: no host path
};

TEST_F(WinePathMapperTest, MapsWindowsPathsToHostPaths)
{
    const ToHostCase cases[] = {
        {"exactCase", QStringLiteral("C:\\Work\\Demo\\Project1.dpr"), QStringLiteral("/Work/Demo/Project1.dpr")},
        {"otherCase", QStringLiteral("c:\\PROGRAM FILES\\borland\\delphi7\\bin"), QStringLiteral("/Program Files/Borland/Delphi7/Bin")},
        {"missingTailKeptAsWritten", QStringLiteral("C:\\work\\New Folder\\Sub\\Unit1.pas"), QStringLiteral("/Work/New Folder/Sub/Unit1.pas")},
        {"trailingBackslash", QStringLiteral("C:\\Work\\Demo\\"), QStringLiteral("/Work/Demo")},
        {"driveRoot", QStringLiteral("C:\\"), QStringLiteral("")},
        {"forwardSlashes", QStringLiteral("C:/work/demo/project1.DPR"), QStringLiteral("/Work/Demo/Project1.dpr")},
        {"dotsResolvedByText", QStringLiteral("C:\\Work\\.\\Missing\\..\\Demo"), QStringLiteral("/Work/Demo")},
        {"dotDotStopsAtRoot", QStringLiteral("C:\\..\\..\\Work"), QStringLiteral("/Work")},
        {"longPathPrefix", QStringLiteral("\\\\?\\C:\\Work"), QStringLiteral("/Work")},
        {"rootedPathIsOnC", QStringLiteral("\\Bin\\"), QStringLiteral("/Bin")},
        {"exactSpellingWins", QStringLiteral("C:\\case\\BIN"), QStringLiteral("/Case/BIN")},
    };
    const WinePathMapper mapper(m_prefix);
    for (const ToHostCase &c : cases) {
        // Names the failing row in any expectation failure inside this loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapper.toHost(c.windowsPath), driveC() + c.hostUnderDriveC);
    }
}

TEST_F(WinePathMapperTest, PathsWithoutAHostPlaceGiveEmpty)
{
    const WinePathMapper mapper(m_prefix);
    EXPECT_EQ(mapper.toHost(QString()), QString());
    EXPECT_EQ(mapper.toHost(QStringLiteral("Q:\\Foo")), QString());         // no such drive
    EXPECT_EQ(mapper.toHost(QStringLiteral("E:\\Foo")), QString());         // dangling drive link
    // A UNC path names no drive letter, so it has no host place.
    EXPECT_EQ(mapper.toHost(QStringLiteral("\\\\server\\share\\a")), QString());
    EXPECT_FALSE(mapper.fileExists(QStringLiteral("Q:\\Foo")));
    EXPECT_FALSE(mapper.folderExists(QStringLiteral("\\\\server\\share")));
}

TEST_F(WinePathMapperTest, OtherDrivesFollowTheirLinks)
{
    const WinePathMapper mapper(m_prefix);
    EXPECT_EQ(mapper.toHost(QStringLiteral("d:\\DEMO\\project1.dpr")), driveC() + QStringLiteral("/Work/Demo/Project1.dpr"));
    // Z: links to "/", so its root maps to the host root and not to drive_c.
    EXPECT_EQ(mapper.toHost(QStringLiteral("Z:\\")), QStringLiteral("/"));
    // Builds a Z: path from the test root with slashes turned to backslashes; OUTSIDE\lib still
    // finds outside/Lib by case-insensitive lookup.
    EXPECT_EQ(mapper.toHost(QStringLiteral("Z:") + QString(m_root).replace(QLatin1Char('/'), QLatin1Char('\\'))
                            + QStringLiteral("\\OUTSIDE\\lib")),
              m_root + QStringLiteral("/outside/Lib"));
}

TEST_F(WinePathMapperTest, MapsHostPathsToTheDeepestDrive)
{
    const WinePathMapper mapper(m_prefix);
    const QString outside = QString(m_root).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Only C: holds this folder, so the Windows path is under C:.
    EXPECT_EQ(mapper.toWindows(driveC() + QStringLiteral("/Program Files/Borland")), QStringLiteral("C:\\Program Files\\Borland"));
    EXPECT_EQ(mapper.toWindows(driveC()), QStringLiteral("C:\\"));
    // drive_c/Work is D: itself, deeper than C:.
    EXPECT_EQ(mapper.toWindows(driveC() + QStringLiteral("/Work/Demo/Project1.dpr")), QStringLiteral("D:\\Demo\\Project1.dpr"));
    // The same folder reached through the dosdevices link maps the same way.
    EXPECT_EQ(mapper.toWindows(m_prefix + QStringLiteral("/dosdevices/c:/Program Files")), QStringLiteral("C:\\Program Files"));
    // Files that do not exist yet map by their existing ancestors.
    EXPECT_EQ(mapper.toWindows(driveC() + QStringLiteral("/Out/New.bpl")), QStringLiteral("C:\\Out\\New.bpl"));
    // The test root lies outside the prefix, and only z: (linked to "/") covers it, so the whole
    // host path follows Z:.
    EXPECT_EQ(mapper.toWindows(m_root + QStringLiteral("/outside/Lib")), QStringLiteral("Z:") + outside + QStringLiteral("\\outside\\Lib"));
    EXPECT_EQ(mapper.toWindows(QStringLiteral("/")), QStringLiteral("Z:\\"));
    EXPECT_EQ(mapper.toWindows(QString()), QString());
}

TEST_F(WinePathMapperTest, HostPathsOutsideEveryDriveFallBackToZ)
{
    // With no z: link left, no drive covers /usr, yet the expected result is still a Z: path.
    QFile::remove(m_prefix + QStringLiteral("/dosdevices/z:"));
    const WinePathMapper mapper(m_prefix);
    EXPECT_EQ(mapper.toWindows(QStringLiteral("/usr/share/doc")), QStringLiteral("Z:\\usr\\share\\doc"));
    EXPECT_EQ(mapper.toWindows(driveC() + QStringLiteral("/Program Files")), QStringLiteral("C:\\Program Files"));
}

TEST_F(WinePathMapperTest, RelativePathsUseTheCurrentFolder)
{
    // The current folder is changed before the mapper is built and restored before any check. A
    // failing expectation therefore never leaves it changed for later tests.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(driveC() + QStringLiteral("/Program Files")));
    const WinePathMapper mapper(m_prefix);
    // The relative path is resolved against drive_c/Program Files, so borland\DELPHI7 becomes
    // Borland/Delphi7 with the existing spelling.
    const QString host = mapper.toHost(QStringLiteral("borland\\DELPHI7"));
    const QString windows = mapper.toWindows(QStringLiteral("Borland/Delphi7/Bin"));
    QDir::setCurrent(saved);
    EXPECT_EQ(host, driveC() + QStringLiteral("/Program Files/Borland/Delphi7"));
    EXPECT_EQ(windows, QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Bin"));
}

TEST_F(WinePathMapperTest, ChecksFilesAndFoldersWithoutRegardToCase)
{
    const WinePathMapper mapper(m_prefix);
    EXPECT_TRUE(mapper.fileExists(QStringLiteral("c:\\work\\DEMO\\Project1.DPR")));
    // A trailing backslash after a file name asks for a folder, so fileExists must say no.
    EXPECT_FALSE(mapper.fileExists(QStringLiteral("C:\\Work\\Demo\\Project1.dpr\\")));
    EXPECT_FALSE(mapper.fileExists(QStringLiteral("C:\\Work\\Demo")));
    EXPECT_FALSE(mapper.fileExists(QStringLiteral("C:\\Work\\Demo\\Missing.dpr")));
    EXPECT_TRUE(mapper.folderExists(QStringLiteral("C:\\PROGRAM FILES\\Borland\\Delphi7\\Bin\\")));
    // The drive root counts as an existing folder.
    EXPECT_TRUE(mapper.folderExists(QStringLiteral("C:\\")));
    EXPECT_FALSE(mapper.folderExists(QStringLiteral("C:\\Work\\Demo\\Project1.dpr")));
    EXPECT_FALSE(mapper.folderExists(QStringLiteral("C:\\Nowhere")));
    EXPECT_FALSE(mapper.folderExists(QString()));
}

// The prefix has drive_c but no dosdevices folder. The expectations show only C: (drive_c) and Z:
// (host root) are known, so D: gives an empty path.
TEST(WinePathMapperFreshPrefixTest, APrefixWithoutDosdevicesGetsWinesTwoDrives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Canonical form, for the same symlink reason as the fixture above.
    const QString prefix = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(prefix).mkpath(QStringLiteral("drive_c/windows")));
    const WinePathMapper mapper(prefix);
    EXPECT_EQ(mapper.toHost(QStringLiteral("C:\\WINDOWS")), prefix + QStringLiteral("/drive_c/windows"));
    EXPECT_EQ(mapper.toHost(QStringLiteral("Z:\\tmp")), QStringLiteral("/tmp"));
    EXPECT_EQ(mapper.toHost(QStringLiteral("D:\\tmp")), QString());
    // toWindows keeps the host spelling "windows", while toHost above accepted "WINDOWS".
    EXPECT_EQ(mapper.toWindows(prefix + QStringLiteral("/drive_c/windows")), QStringLiteral("C:\\windows"));
}

} // namespace
