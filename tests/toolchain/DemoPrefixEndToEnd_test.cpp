#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedEnv.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds the demo's sample projects with the stand-in compilers, the way the
// program does on a machine without Delphi.
class DemoPrefixEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // canonicalFilePath resolves symbolic links in the temporary folder's path, so the prefix
        // handed to the helper and the prefix the tools use are the same string.
        m_prefix = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/demo");
        QProcess demoenv;
        demoenv.start(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv"), {m_prefix});
        ASSERT_TRUE(demoenv.waitForFinished(60000));
        ASSERT_EQ(demoenv.exitCode(), 0) << demoenv.readAllStandardError().toStdString();
        // Run with --bdscommondir, the helper prints a folder on standard output, and BDSCOMMONDIR
        // is set to that folder for the rest of the test.
        demoenv.start(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv"), {QStringLiteral("--bdscommondir")});
        ASSERT_TRUE(demoenv.waitForFinished(60000));
        m_commonDir.emplace("BDSCOMMONDIR", demoenv.readAllStandardOutput().trimmed());
        // The stand-ins run as children and find the prefix the way Wine programs do.
        m_winePrefix.emplace("WINEPREFIX", m_prefix.toUtf8());
        // Created only after both environment variables are in place.
        m_tools = std::make_unique<TkvDelphiTools>(HostContext::forPrefix(m_prefix));
        m_tools->SetOnDCCTextCallBack([this](const QString &line) { m_log << line; });
    }

    bool hostFileExists(const QString &windowsPath) const
    {
        return WinePathMapper(m_prefix).fileExists(windowsPath);
    }

    QTemporaryDir m_dir;
    QString m_prefix;
    // Wrapping the ScopedEnv objects in optional lets SetUp build them once their values are
    // known; each one restores its variable when it is destroyed.
    std::optional<ScopedEnv> m_commonDir;
    std::optional<ScopedEnv> m_winePrefix;
    // Members are destroyed in reverse order, so the tools go first, then both variables are
    // restored, and the temporary prefix is deleted last.
    std::unique_ptr<TkvDelphiTools> m_tools;
    QStringList m_log;
};

TEST_F(DemoPrefixEndToEndTest, BuildsTheSampleProgramWithDelphi7)
{
    // The demo prefix provides exactly these two versions, listed comma-separated in this order.
    ASSERT_EQ(m_tools->VersionNames(), QStringLiteral("Delphi 7,Delphi XE2"));
    m_tools->SetBuildTargetVersion(Delphi7);
    m_tools->SetOptions({QStringLiteral("-H -B -I -M")});
    m_tools->SetOutput(QStringLiteral("C:\\Projects\\DemoApp"));
    m_tools->SetProjectFile(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr"));
    ASSERT_TRUE(m_tools->Build());
    ASSERT_FALSE(m_log.isEmpty());
    EXPECT_EQ(m_log.first(), QStringLiteral("Borland Delphi Version 15.0"));
    EXPECT_FALSE(m_log.filter(QStringLiteral("Greeting.pas(")).isEmpty());
    EXPECT_TRUE(m_log.last().contains(QStringLiteral("seconds,"))) << m_log.last().toStdString();
    EXPECT_TRUE(hostFileExists(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.exe")));
    EXPECT_TRUE(hostFileExists(QStringLiteral("C:\\Projects\\DemoApp\\Greeting.dcu")));
}

TEST_F(DemoPrefixEndToEndTest, OutputFoldersEndingInABackslashReachTheCompilerWhole)
{
    // -N0"…\" -E"…\": the folder keeps its backslash and the next switch stays apart.
    const QString dcuFolder = QStringLiteral(u"C:\\Projects\\DemoApp\\Dcu Übung\\");
    // Both folders mix a blank with non-ASCII letters and end in a backslash. They are created on
    // the host side first, through the path mapper.
    const QString exeFolder = QStringLiteral(u"C:\\Projects\\DemoApp\\Bin Выход\\");
    for (const QString &folder : {dcuFolder, exeFolder})
        ASSERT_TRUE(QDir().mkpath(WinePathMapper(m_prefix).toHost(folder)));
    m_tools->SetBuildTargetVersion(Delphi7);
    m_tools->SetDcuOutput(dcuFolder);
    m_tools->SetOutput(exeFolder);
    m_tools->SetProjectFile(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr"));
    ASSERT_TRUE(m_tools->Build());
    EXPECT_TRUE(m_log.last().contains(QStringLiteral("seconds,"))) << testing::PrintToString(m_log);
    EXPECT_TRUE(hostFileExists(exeFolder + QStringLiteral("DemoApp.exe")));
    EXPECT_TRUE(hostFileExists(dcuFolder + QStringLiteral("Greeting.dcu")));
    // The executable must land only in the chosen exe folder, not next to the project.
    EXPECT_FALSE(hostFileExists(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.exe")));
}

TEST_F(DemoPrefixEndToEndTest, MissingUnitEndsWithAFatalLine)
{
    m_tools->SetBuildTargetVersion(DelphiXE2);
    m_tools->SetProjectFile(QStringLiteral("C:\\Projects\\BrokenApp\\BrokenApp.dpr"));
    ASSERT_TRUE(m_tools->Build()); // the compiler ran; the log tells the outcome
    EXPECT_FALSE(m_log.filter(QStringLiteral("Fatal: F1026 File not found:")).isEmpty()) << testing::PrintToString(m_log);
    // No closing "seconds," line appears; this is how a failed compile shows in the log.
    EXPECT_TRUE(m_log.filter(QStringLiteral("seconds,")).isEmpty());
}

TEST_F(DemoPrefixEndToEndTest, InstallsTheSamplePackageIntoXE2)
{
    m_tools->SetBuildTargetVersion(DelphiXE2);
    // BplOutput is read after XE2 is selected, so it is that version's package folder; it must not
    // be empty, because the path below builds on it.
    const QString bplFolder = m_tools->BplOutput();
    ASSERT_FALSE(bplFolder.isEmpty());
    m_tools->SetProjectFile(QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk"));
    ASSERT_TRUE(m_tools->Install()) << testing::PrintToString(m_log);
    EXPECT_FALSE(m_log.filter(QStringLiteral("Embarcadero Delphi for Win32 compiler version 23.0")).isEmpty());
    EXPECT_FALSE(m_log.filter(QStringLiteral("seconds,")).isEmpty());

    // Joins folder and file name with a single backslash whether or not the folder already ends in
    // one: "C:\\Bpl" and "C:\\Bpl\\" both give "C:\\Bpl\\DemoTools.bpl".
    const QString bpl = bplFolder + (bplFolder.endsWith('\\') ? "" : "\\") + QStringLiteral("DemoTools.bpl");
    // Known Packages lies under XE2's root key. The value name is the full package path and its
    // data is the package description.
    const auto known = TkvRegistryRoot(m_tools->Host()->registry()).OpenKey(DelphiVersionTable::Row(DelphiXE2).RootKey + "\\Known Packages");
    EXPECT_EQ(known->GetStrValue(bpl), QStringLiteral("Zemblar Demo Tools"));
    TkvDelphiTool *xe2 = m_tools->SelectedTool();
    // The newly installed package appears as the last entry in the selected tool's package list.
    EXPECT_EQ(xe2->Packages(xe2->PackagesCount() - 1).Description, QStringLiteral("Zemblar Demo Tools"));

    // Wine itself must read the value back, where Wine is installed.
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        GTEST_SKIP() << "wine is not installed; the registry was checked through our own reader only";
    QProcess query;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    // WINEDEBUG=-all silences Wine's debug channels, so they do not mix into the query's output.
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    query.setProcessEnvironment(env);
    query.start(wine, {QStringLiteral("reg"), QStringLiteral("query"),
                       "HKCU\\" + DelphiVersionTable::Row(DelphiXE2).RootKey + "\\Known Packages", QStringLiteral("/v"), bpl});
    ASSERT_TRUE(query.waitForFinished(120000));
    EXPECT_TRUE(QString::fromLocal8Bit(query.readAllStandardOutput()).contains(QStringLiteral("Zemblar Demo Tools")));
}

} // namespace
