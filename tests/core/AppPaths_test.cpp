#include "app/core/AppPaths.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A scratch tree for program folders, with the user's configuration and data
// folders of its own.
class AppPathsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("Zemblar"));
    }
    void TearDown() override { QCoreApplication::setApplicationName(m_savedName); }

    QString root() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }
    QString makeFolders(const QStringList &folders) const
    {
        for (const QString &folder : folders)
            EXPECT_TRUE(QDir(root()).mkpath(folder)) << folder.toStdString();
        return root();
    }
    QString config() const { return root() + QStringLiteral("/home/config/Zemblar/"); }
    QString data() const { return root() + QStringLiteral("/home/data/Zemblar/"); }

    QTemporaryDir m_dir;
    const QString m_savedName = QCoreApplication::applicationName();
    ScopedEnv m_config{"XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/home/config"))};
    ScopedEnv m_data{"XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/home/data"))};
};

struct LayoutCase
{
    const char *name;
    QStringList folders;    // made below the scratch root
    const char *programDir; // below the scratch root
    bool installed;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppPathsLayoutTest : public AppPathsTest, public testing::WithParamInterface<LayoutCase>
{
};

// The installed layout needs all three folders; anything else keeps every
// file beside the executable, as a build folder does.
TEST_P(AppPathsLayoutTest, FindsTheProgramsFilesByItsLayout)
{
    const LayoutCase &c = GetParam();
    makeFolders(c.folders);
    const QString program = root() + QLatin1Char('/') + QLatin1String(c.programDir) + QLatin1Char('/');
    const AppPaths paths(program);
    EXPECT_EQ(paths.programDir(), program);
    EXPECT_EQ(paths.installed(), c.installed);
    if (c.installed) {
        EXPECT_EQ(paths.libDir(), root() + QStringLiteral("/usr/lib/zemblar/"));
        EXPECT_EQ(paths.dataDir(), root() + QStringLiteral("/usr/share/zemblar/"));
        EXPECT_EQ(paths.demoGenerator(), root() + QStringLiteral("/usr/lib/zemblar/zemblar-demoenv"));
        // Even where this user could write the program's folder.
        EXPECT_TRUE(paths.usesUserFolders());
        EXPECT_EQ(paths.configFile(), config() + QStringLiteral("Config.ini"));
        EXPECT_EQ(paths.nbrDir(), data() + QStringLiteral("Nbr/"));
        EXPECT_EQ(paths.nbGroupDir(), data() + QStringLiteral("NbGroup/"));
    } else {
        EXPECT_EQ(paths.libDir(), program);
        EXPECT_EQ(paths.dataDir(), program);
        EXPECT_FALSE(paths.usesUserFolders());
        EXPECT_EQ(paths.configFile(), program + QStringLiteral("Config.ini"));
        EXPECT_EQ(paths.nbrDir(), program + QStringLiteral("Nbr/"));
        EXPECT_EQ(paths.nbGroupDir(), program + QStringLiteral("NbGroup/"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AppPathsLayoutTest,
    testing::Values(LayoutCase{"Installed", {"usr/bin", "usr/lib/zemblar", "usr/share/zemblar"}, "usr/bin", true},
                    LayoutCase{"BuildFolder", {"build/bin"}, "build/bin", false},
                    LayoutCase{"BinWithoutShare", {"usr/bin", "usr/lib/zemblar"}, "usr/bin", false},
                    LayoutCase{"BinWithoutLib", {"usr/bin", "usr/share/zemblar"}, "usr/bin", false},
                    LayoutCase{"NotABinFolder", {"opt/app", "opt/lib/zemblar", "opt/share/zemblar"}, "opt/app", false}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST_F(AppPathsTest, AFolderThatCannotBeWrittenSendsTheUsersFilesToTheUsersFolders)
{
    // A folder that is not there cannot be written, not even by root.
    const AppPaths paths(root() + QStringLiteral("/gone"));
    EXPECT_FALSE(paths.installed());
    EXPECT_TRUE(paths.usesUserFolders());
    EXPECT_EQ(paths.configFile(), config() + QStringLiteral("Config.ini"));
    EXPECT_EQ(paths.nbrDir(), data() + QStringLiteral("Nbr/"));
    // What ships with the program stays beside it.
    EXPECT_EQ(paths.dataDir(), root() + QStringLiteral("/gone/"));
}

TEST_F(AppPathsTest, CreatesTheDefaultFoldersOnlyInTheUsersDataFolder)
{
    makeFolders({QStringLiteral("usr/bin"), QStringLiteral("usr/lib/zemblar"), QStringLiteral("usr/share/zemblar"),
                 QStringLiteral("build")});
    QString error;
    ASSERT_TRUE(AppPaths(root() + QStringLiteral("/usr/bin")).createUserFolders(&error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(data() + QStringLiteral("Nbr")).isDir());
    EXPECT_TRUE(QFileInfo(data() + QStringLiteral("NbGroup")).isDir());

    // Beside the program they are the user's to make, as they always were.
    ASSERT_TRUE(AppPaths(root() + QStringLiteral("/build")).createUserFolders(&error));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/build/Nbr")));

    // A data folder that cannot be made is reported by name.
    ASSERT_TRUE(QDir(data()).removeRecursively());
    {
        QFile blocker(data().chopped(1));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    }
    EXPECT_FALSE(AppPaths(root() + QStringLiteral("/usr/bin")).createUserFolders(&error));
    EXPECT_TRUE(error.contains(data() + QStringLiteral("Nbr"))) << error.toStdString();
}

} // namespace
