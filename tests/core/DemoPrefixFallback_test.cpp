/*
 * Tests DemoPrefixFallback. When TkvDelphiTools finds no registered version, UseIfNeeded runs the
 * demo generator from the program folder. The generator writes a prefix under the data home, in a
 * folder named after the application, and WINEPREFIX and BDSCOMMONDIR are then pointed at it. When
 * any version is registered, or the generator cannot be run, the environment is left alone. The
 * Outcome reports Used, a Notice for the user, and a Problem text. The fixture redirects the data
 * home to a scratch folder and restores the changed variables and the application name afterwards.
 */
#include "app/core/DemoPrefixFallback.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The user's data folder in a scratch folder, the environment the fallback
// changes restored afterwards, and the build's own demo generator.
class DemoPrefixFallbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The generator is a separate build target, and every test here except the
        // missing-generator one runs it.
        ASSERT_TRUE(QFileInfo(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv")).isExecutable())
            << "build the target 'zemblar-demoenv' first";
        // The demo location is derived from the application name, and demo() expects it here.
        QCoreApplication::setApplicationName(QStringLiteral("Zemblar"));
    }
    void TearDown() override { QCoreApplication::setApplicationName(m_savedName); }

    QString demo() const { return m_data.path() + QStringLiteral("/Zemblar/demo-prefix"); }
    // Asks the generator which common folder it uses, so the test does not repeat that value.
    static QString expectedCommonDir()
    {
        QProcess generator;
        generator.start(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv"), {QStringLiteral("--bdscommondir")});
        generator.waitForFinished();
        return QString::fromLocal8Bit(generator.readAllStandardOutput().trimmed());
    }

    // Members are built in declaration order, so m_data exists before m_dataHome reads its path;
    // each ScopedEnv restores its variable when destroyed.
    const AppPaths m_buildPaths{QStringLiteral(ZEMBLAR_BIN_DIR)};
    QTemporaryDir m_data;
    const QString m_savedName = QCoreApplication::applicationName();
    ScopedEnv m_dataHome{"XDG_DATA_HOME", QFile::encodeName(m_data.path())};
    // A prefix path that does not exist keeps the user's real prefix out of every test and shows
    // when the fallback replaced it.
    ScopedEnv m_prefix{"WINEPREFIX", "/nonexistent"};
    ScopedEnv m_commonDir{"BDSCOMMONDIR", "C:\\Users\\Public\\Documents\\RAD Studio\\7.0"};
};

TEST_F(DemoPrefixFallbackTest, APrefixWithoutDelphiGivesWayToTheDemo)
{
    TestPrefix empty;
    // An empty prefix registers no version, which is what triggers the fallback.
    const TkvDelphiTools none(empty.host());
    const DemoPrefixFallback::Outcome outcome = DemoPrefixFallback(m_buildPaths).UseIfNeeded(none);
    ASSERT_TRUE(outcome.Used) << outcome.Problem.toStdString();
    EXPECT_EQ(DemoPrefixFallback::Location(), demo());
    // Outside HOME, the notice names the prefix by its full path.
    EXPECT_EQ(outcome.Notice, QStringLiteral("No Delphi found in %1: showing the demo IDEs.").arg(empty.path()));
    EXPECT_EQ(qEnvironmentVariable("WINEPREFIX"), demo());
    EXPECT_EQ(qEnvironmentVariable("BDSCOMMONDIR"), expectedCommonDir());

    // The environment now names the demo, with its two working versions.
    const TkvDelphiTools tools;
    EXPECT_EQ(tools.DelphiToolCount(), 2);
    EXPECT_TRUE(QFileInfo(demo() + QStringLiteral("/drive_c/Program Files/Borland/Delphi7/Bin/DCC32.EXE")).isExecutable());

    // The next start refreshes the same demo; a prefix in the home folder is
    // named from there, to fit the status bar.
    const QFileInfo emptyPrefix(empty.path());
    // HOME is set to the empty prefix's parent, so the notice shortens the path to "~/" plus its
    // folder name.
    ScopedEnv home("HOME", QFile::encodeName(emptyPrefix.absolutePath()));
    // The demo folder already exists from the first call, and the generator accepts its own
    // earlier output, unlike the user folder in the last test.
    const DemoPrefixFallback::Outcome again = DemoPrefixFallback(m_buildPaths).UseIfNeeded(none);
    EXPECT_TRUE(again.Used);
    EXPECT_EQ(again.Notice, QStringLiteral("No Delphi found in ~/%1: showing the demo IDEs.").arg(emptyPrefix.fileName()));
}

TEST_F(DemoPrefixFallbackTest, APrefixWithAnyRegisteredVersionIsKept)
{
    DemoPrefix withDelphi; // Delphi 7 and XE2 working
    ASSERT_TRUE(withDelphi.ok());
    // A registered version whose root has no files still counts, so even a prefix with only a
    // broken version is kept.
    TestPrefix brokenOnly("[Software\\\\CodeGear\\\\BDS\\\\6.0] 1700000000\n"
                          "\"RootDir\"=\"C:\\\\Program Files\\\\CodeGear\\\\RAD Studio\\\\6.0\\\\\"\n\n");
    const QByteArray commonDir = qgetenv("BDSCOMMONDIR");
    for (const HostContextPtr &host : {HostContext::forPrefix(withDelphi.path()), brokenOnly.host()}) {
        const TkvDelphiTools tools(host);
        const DemoPrefixFallback::Outcome outcome = DemoPrefixFallback(m_buildPaths).UseIfNeeded(tools);
        EXPECT_FALSE(outcome.Used) << host->prefixPath().toStdString();
        EXPECT_TRUE(outcome.Notice.isEmpty());
        EXPECT_TRUE(outcome.Problem.isEmpty());
    }
    EXPECT_EQ(qgetenv("WINEPREFIX"), "/nonexistent");
    EXPECT_EQ(qgetenv("BDSCOMMONDIR"), commonDir);
    // Neither prefix caused the demo folder to be created.
    EXPECT_FALSE(QFileInfo::exists(demo()));
}

TEST_F(DemoPrefixFallbackTest, AMissingGeneratorIsReportedAndChangesNothing)
{
    QTemporaryDir bareProgram;
    TestPrefix empty;
    const DemoPrefixFallback::Outcome outcome =
        DemoPrefixFallback(AppPaths(bareProgram.path())).UseIfNeeded(TkvDelphiTools(empty.host()));
    EXPECT_FALSE(outcome.Used);
    EXPECT_TRUE(outcome.Problem.startsWith(QStringLiteral("The demo prefix could not be written: ")))
        << outcome.Problem.toStdString();
    EXPECT_TRUE(outcome.Problem.contains(bareProgram.path() + QStringLiteral("/zemblar-demoenv")));
    EXPECT_EQ(qgetenv("WINEPREFIX"), "/nonexistent");
}

TEST_F(DemoPrefixFallbackTest, AFolderInTheDemosPlaceIsNeverWrittenInto)
{
    // Something of the user's where the demo would go: the generator refuses it.
    ASSERT_TRUE(QDir().mkpath(demo()));
    // Writes straight to a host path, outside any prefix mapping.
    TestPrefix::writeHostFile(demo() + QStringLiteral("/notes.txt"), "mine");
    TestPrefix empty;
    const DemoPrefixFallback::Outcome outcome =
        DemoPrefixFallback(m_buildPaths).UseIfNeeded(TkvDelphiTools(empty.host()));
    EXPECT_FALSE(outcome.Used);
    EXPECT_TRUE(outcome.Problem.contains(QStringLiteral("refusing to write into it"))) << outcome.Problem.toStdString();
    // No registry file was written beside the user's file, and the environment is unchanged.
    EXPECT_FALSE(QFileInfo::exists(demo() + QStringLiteral("/user.reg")));
    EXPECT_EQ(qgetenv("WINEPREFIX"), "/nonexistent");
}

} // namespace
