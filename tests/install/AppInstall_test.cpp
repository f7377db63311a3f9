// The build installed with `cmake --install` into a temporary prefix, as a
// package installs it, and the installed program started from there: it finds
// its files relative to its own folder and keeps the user's files in the
// user's folders.

#include "tests/support/DemoPrefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// CMAKE_RUNTIME_OUTPUT_DIRECTORY is <build>/bin.
const QString kBuildDir = QFileInfo(QStringLiteral(ZEMBLAR_BIN_DIR "/..")).canonicalFilePath();

// The prefix, installed once for all the tests of this program.
class InstalledPrefix
{
public:
    // Runs cmake --install of the build folder into m_dir with a five-minute wait; the channels
    // are merged so m_log holds the whole output for the message in SetUp.
    InstalledPrefix()
    {
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(ZEMBLAR_CMAKE_COMMAND),
                      {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), m_dir.path()});
        // m_ok needs all three: the install finished within the timeout, did not crash and exited
        // with 0.
        m_ok = install.waitForFinished(300000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        m_log = QString::fromLocal8Bit(install.readAll());
        // An installed program's folder belongs to root and is not the user's to write.
        QFile::setPermissions(bin(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                         | QFile::ReadOther | QFile::ExeOther);
    }
    // Gives the owner write permission on bin again so the temporary prefix can be removed when it
    // is destroyed.
    ~InstalledPrefix() { QFile::setPermissions(bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    bool ok() const { return m_ok; }
    const QString &log() const { return m_log; }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString bin() const { return path(QStringLiteral("bin")); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_log;
};

// A function-local static: the first test that calls installed() pays for the install, later tests
// reuse it, and it is destroyed at program exit.
const InstalledPrefix &installed()
{
    static const InstalledPrefix prefix;
    return prefix;
}

// One start of the installed program, quitting after its first paint, with
// its own home, configuration, data and Wine folders.
struct InstalledRun
{
    // The temporary home; config and data below it are handed to the program as XDG_CONFIG_HOME
    // and XDG_DATA_HOME.
    QTemporaryDir home;
    QString out;
    QString err;
    // Stays -1 until start() runs, and is -1 again when the program crashed instead of exiting.
    int exitCode = -1;

    QString config(const QString &relative) const { return home.filePath(QStringLiteral("config/") + relative); }
    QString data(const QString &relative) const { return home.filePath(QStringLiteral("data/") + relative); }

    // Returns whether the program finished within two minutes; out, err and exitCode are filled
    // either way, so a test can print err after a bad exit code.
    bool start(const QString &winePrefix)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // offscreen lets the window paint without a display, and the second variable makes the
        // program quit after that first paint instead of waiting for a user.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZEMBLAR_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        // HOME and both XDG variables point into the temporary home, so whatever the run writes
        // for the user lands where the test can look for it.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("WINEPREFIX"), winePrefix);
        QProcess program;
        program.setProcessEnvironment(env);
        // Started from the temporary home rather than from the prefix, so the current folder does
        // not help the program find its installed files.
        program.setWorkingDirectory(home.path());
        program.start(installed().path(QStringLiteral("bin/zemblar")), {});
        const bool finished = program.waitForFinished(120000);
        out = QString::fromLocal8Bit(program.readAllStandardOutput());
        err = QString::fromLocal8Bit(program.readAllStandardError());
        exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        return finished;
    }
};

class AppInstallTest : public ::testing::Test
{
protected:
    // Every test stops here if the install failed, printing the cmake output.
    void SetUp() override { ASSERT_TRUE(installed().ok()) << installed().log().toStdString(); }
};

TEST_F(AppInstallTest, PutsEveryFileInTheUsualLayout)
{
    // Paths relative to the prefix; each must be a regular file, and a missing one is named in the
    // failure message.
    const char *const files[] = {
        "bin/zemblar",
        "lib/zemblar/libbass.so",
        "lib/zemblar/zemblar-demoenv",
        "lib/zemblar/zemblar-dcc",
        "lib/zemblar/zemblar-brcc32",
        "share/zemblar/Sound.dat",
        "share/applications/zemblar.desktop",
        "share/mime/packages/zemblar.xml",
        "share/icons/hicolor/16x16/apps/zemblar.png",
        "share/icons/hicolor/48x48/apps/zemblar.png",
        "share/icons/hicolor/256x256/apps/zemblar.png",
    };
    for (const char *file : files)
        EXPECT_TRUE(QFileInfo(installed().path(QLatin1String(file))).isFile()) << file;
    // isFile alone would also pass a file without the execute bit.
    EXPECT_TRUE(QFileInfo(installed().path(QStringLiteral("bin/zemblar"))).isExecutable());
    // Nothing else in bin/: the helpers are the program's own, not commands.
    EXPECT_EQ(QDir(installed().bin()).entryList(QDir::Files), QStringList{QStringLiteral("zemblar")});
}

// An empty Wine prefix stands for a host without the compiler: the program must build a demo
// prefix under its data folder and leave the prefix it was given alone.
TEST_F(AppInstallTest, WithoutDelphiShowsTheDemoAndKeepsItsFilesInTheUsersFolders)
{
    InstalledRun run;
    QTemporaryDir emptyWinePrefix;
    ASSERT_TRUE(run.start(emptyWinePrefix.path()));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Standard output must begin with first-paint-ns, which shows the window got as far as its
    // first paint.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("first-paint-ns "))) << run.out.toStdString();

    EXPECT_TRUE(QFileInfo(run.config(QStringLiteral("Zemblar/Config.ini"))).isFile()) << run.err.toStdString();
    // The config must be in the temporary config home and not next to the program in the read-only
    // bin.
    EXPECT_FALSE(QFileInfo::exists(installed().path(QStringLiteral("bin/Config.ini"))));
    EXPECT_TRUE(QFileInfo(run.data(QStringLiteral("Zemblar/Nbr"))).isDir());
    EXPECT_TRUE(QFileInfo(run.data(QStringLiteral("Zemblar/NbGroup"))).isDir());

    // The demo, written by the installed generator with the installed stand-ins.
    const QString demo = run.data(QStringLiteral("Zemblar/demo-prefix"));
    EXPECT_TRUE(QFileInfo(demo + QStringLiteral("/user.reg")).isFile());
    EXPECT_TRUE(QFileInfo(demo + QStringLiteral("/drive_c/Program Files/Borland/Delphi7/Bin/DCC32.EXE")).isExecutable());
    EXPECT_TRUE(run.err.contains(QStringLiteral("using the demo prefix ") + demo)) << run.err.toStdString();
    // Nothing may be written into the prefix the program was handed in WINEPREFIX.
    EXPECT_TRUE(QDir(emptyWinePrefix.path()).isEmpty());
}

// DemoPrefix already holds the compiler; the run must use it as given, so no demo prefix is made
// and none is mentioned on standard error.
TEST_F(AppInstallTest, APrefixWithDelphiIsUsedAsItIs)
{
    DemoPrefix ownPrefix;
    ASSERT_TRUE(ownPrefix.ok());
    InstalledRun run;
    ASSERT_TRUE(run.start(ownPrefix.path()));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(run.config(QStringLiteral("Zemblar/Config.ini"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(run.data(QStringLiteral("Zemblar/demo-prefix"))));
    EXPECT_FALSE(run.err.contains(QStringLiteral("demo prefix")));
}

} // namespace
