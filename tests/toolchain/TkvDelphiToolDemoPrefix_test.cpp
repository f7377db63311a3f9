/*
 * Runs the zemblar-demoenv program as a child process to build a Wine prefix under a temporary
 * folder, then reads that prefix back through HostContext, TkvDelphiTool and TkvRegistryRoot. The
 * tests check what the generator installs for each Delphi version and the sample sources it
 * writes. They also check that a second run restores what was changed, that it refuses folders it
 * did not make, and its exit codes for the --has-delphi query.
 */
#include "toolchain/TkvDelphiTool.h"

#include "tests/support/ScopedEnv.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Set as BDSCOMMONDIR for each test; XE2's BPL and DCP output folders are expected beneath it.
const QString kCommonDir = QStringLiteral("C:\\Users\\Public\\Documents\\RAD Studio\\9.0");

// Runs the demo environment generator, then reads the prefix it wrote the way
// the program does.
class DemoPrefixTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The canonical path resolves symlinks in the temporary location; demo-prefix itself is
        // not created here, and the --has-delphi test relies on that.
        m_prefix = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/demo-prefix");
    }

    int runDemoEnv(const QStringList &arguments, QString *errors = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv"), arguments);
        // Waits up to 60 s; a timeout gives -1, as does an abnormal exit, so neither is mistaken
        // for an exit code the tests expect.
        if (!process.waitForFinished(60000))
            return -1;
        // Standard error is read only after the process finished and only when asked for, so on
        // timeout the caller's string stays as it was.
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // A fresh context for each use, as the program makes one when it starts.
    std::unique_ptr<TkvDelphiTool> tool(TDelphiVersion version) const
    {
        return std::make_unique<TkvDelphiTool>(DelphiVersionTable::Row(version), HostContext::forPrefix(m_prefix));
    }
    TkvRegistryRoot registry() const { return TkvRegistryRoot(HostContext::forPrefix(m_prefix)->registry()); }

    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty, so content checks on it simply fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScopedEnv m_commonDir{"BDSCOMMONDIR", kCommonDir.toUtf8()};
    QTemporaryDir m_dir;
    QString m_prefix;
};

TEST_F(DemoPrefixTest, InstallsDelphi7AndXE2AndABrokenDelphi2009)
{
    ASSERT_EQ(runDemoEnv({m_prefix}), 0);
    EXPECT_TRUE(readFile(m_prefix + QStringLiteral("/user.reg")).startsWith("WINE REGISTRY Version 2\n"));
    // Drive C: is a symlink inside dosdevices, and Z: resolves to the host root.
    EXPECT_TRUE(QFileInfo(m_prefix + QStringLiteral("/dosdevices/c:")).isSymLink());
    EXPECT_EQ(QFileInfo(m_prefix + QStringLiteral("/dosdevices/z:")).canonicalFilePath(), QStringLiteral("/"));

    const auto d7 = tool(Delphi7);
    EXPECT_EQ(d7->ErrorInfo(), QString());
    EXPECT_EQ(d7->BinDir(), QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Bin\\"));
    // Delphi 7 keeps BPL and DCP output in the same Projects\Bpl folder.
    EXPECT_EQ(d7->BplOutput(), QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl"));
    EXPECT_EQ(d7->DcpOutput(), QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl"));
    // Library folders are checked through the prefix's drive mapping, so the check looks at
    // folders on the host.
    EXPECT_TRUE(WinePathMapper(m_prefix).folderExists(d7->WinReleaseLib32()));

    const auto xe2 = tool(DelphiXE2);
    EXPECT_EQ(xe2->ErrorInfo(), QString());
    EXPECT_EQ(xe2->BplOutput(), kCommonDir + QStringLiteral("\\Bpl"));
    EXPECT_EQ(xe2->DcpOutput(), kCommonDir + QStringLiteral("\\Dcp"));
    const WinePathMapper paths(m_prefix);
    // All six XE2 library folders, debug and release for Win32 and Win64 and both OSX ones, must
    // exist; the streamed path names whichever one is missing.
    for (const QString &lib : {xe2->WinDegbugLib32(), xe2->WinDegbugLib64(), xe2->WinReleaseLib32(),
                               xe2->WinReleaseLib64(), xe2->OsxDegbugLib32(), xe2->OsxReleaseLib32()})
        EXPECT_TRUE(paths.folderExists(lib)) << lib.toStdString();
    EXPECT_TRUE(paths.fileExists(xe2->BinDir() + QStringLiteral("README.txt")));

    const auto d2009 = tool(Delphi2009);
    // The generator leaves Delphi 2009 without a Bin folder, so construction reports this exact
    // error text.
    EXPECT_EQ(d2009->ErrorInfo(), QStringLiteral(u"读取Bin文件夹路径失败."));

    // Versions that the demo does not install have no key.
    const TkvRegistryRoot root = registry();
    EXPECT_TRUE(root.KeyExists(DelphiVersionTable::Row(Delphi7).RootKey));
    // XE5 is one of the versions the generator leaves out.
    EXPECT_FALSE(root.KeyExists(DelphiVersionTable::Row(DelphiXE5).RootKey));

    const IkvRegistryKeyPtr knownPackages = root.OpenKey(DelphiVersionTable::Row(DelphiXE2).RootKey + QStringLiteral("\\Known Packages"));
    // The generator registers three known packages for XE2.
    EXPECT_EQ(knownPackages->GetNames().size(), 3);
    const IkvRegistryKeyPtr closed = root.OpenKey(DelphiVersionTable::Row(Delphi7).RootKey + QStringLiteral("\\Closed Projects"));
    // Closed entries are stored as comma-separated fields, with the quoted full path as the second
    // field.
    EXPECT_EQ(closed->GetStrValue(QStringLiteral("File_0")),
              QStringLiteral("DemoApp.dpr,'C:\\Projects\\DemoApp\\DemoApp.dpr',0,0,1,1,1,0,0"));
    const IkvRegistryKeyPtr win64 = root.OpenKey(DelphiVersionTable::Row(DelphiXE2).RootKey + QStringLiteral("\\Library\\Win64"));
    EXPECT_FALSE(win64->GetStrValue(QStringLiteral("Search Path")).isEmpty());
}

TEST_F(DemoPrefixTest, WritesSampleProjectsAsWindowsSources)
{
    ASSERT_EQ(runDemoEnv({m_prefix}), 0);
    const WinePathMapper paths(m_prefix);
    const QByteArray dpr = readFile(paths.toHost(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr")));
    EXPECT_TRUE(dpr.startsWith("program DemoApp;\r\n"));
    EXPECT_TRUE(dpr.contains("Greeting in 'Greeting.pas'"));
    EXPECT_FALSE(dpr.contains("\n\n")); // every line ends in CR LF
    for (const char *unit : {"C:\\Projects\\DemoApp\\Greeting.pas", "C:\\Projects\\DemoApp\\Tally.pas",
                             "C:\\Projects\\DemoTools\\DemoStrings.pas", "C:\\Projects\\DemoTools\\DemoMath.pas"})
        EXPECT_TRUE(paths.fileExists(QLatin1String(unit))) << unit;
    const QByteArray dpk = readFile(paths.toHost(QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk")));
    EXPECT_TRUE(dpk.contains("{$DESCRIPTION 'Zemblar Demo Tools'}"));
    EXPECT_TRUE(dpk.contains("requires\r\n  rtl;"));
    EXPECT_TRUE(dpk.contains("contains\r\n"));
}

TEST_F(DemoPrefixTest, RunningAgainRefreshesTheDemo)
{
    ASSERT_EQ(runDemoEnv({m_prefix}), 0);
    const QString d7Key = DelphiVersionTable::Row(Delphi7).RootKey;
    {
        // The braces end this registry view before the generator runs again, and the later checks
        // open fresh ones.
        const TkvRegistryRoot root = registry();
        // One extra known package and one deleted closed file, both of which the second run must
        // undo.
        ASSERT_TRUE(root.OpenKey(d7Key + QStringLiteral("\\Known Packages"))->SetStrValue(QStringLiteral("C:\\Extra.bpl"), QStringLiteral("Extra")));
        ASSERT_TRUE(root.OpenKey(d7Key + QStringLiteral("\\Closed Files"))->ValueDelete(QStringLiteral("File_0")));
    }
    const WinePathMapper paths(m_prefix);
    // Delphi 2009's Bin folder is created here, yet after the rerun its tool still reports an
    // error.
    ASSERT_TRUE(QDir(paths.toHost(QStringLiteral("C:\\Program Files\\CodeGear\\RAD Studio\\6.0\\Bin"))).mkpath(QStringLiteral(".")));
    // Tally.pas is deleted and must be written back.
    QFile::remove(paths.toHost(QStringLiteral("C:\\Projects\\DemoApp\\Tally.pas")));

    ASSERT_EQ(runDemoEnv({m_prefix}), 0);
    EXPECT_TRUE(paths.fileExists(QStringLiteral("C:\\Projects\\DemoApp\\Tally.pas")));
    EXPECT_FALSE(tool(Delphi2009)->ErrorInfo().isEmpty()); // its Bin folder is gone again
    const TkvRegistryRoot root = registry();
    // Back to three: the extra package is removed, not kept alongside the demo's.
    EXPECT_EQ(root.OpenKey(d7Key + QStringLiteral("\\Known Packages"))->GetNames().size(), 3);
    EXPECT_EQ(root.OpenKey(d7Key + QStringLiteral("\\Closed Files"))->GetStrValue(QStringLiteral("File_0")),
              QStringLiteral("Greeting.pas,'C:\\Projects\\DemoApp\\Greeting.pas',0,0,1,1,1,0,0"));
}

TEST_F(DemoPrefixTest, RefusesAFolderThatIsNotADemoPrefix)
{
    // A folder the generator did not create, holding a user.reg of its own.
    const QString other = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/real-prefix");
    ASSERT_TRUE(QDir().mkpath(other));
    QFile reg(other + QStringLiteral("/user.reg"));
    ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
    reg.write("WINE REGISTRY Version 2\n;; the user's own\n");
    reg.close();

    QString errors;
    // Exit code 1 with a refusal on standard error; the file is untouched and not even dosdevices
    // is made.
    EXPECT_EQ(runDemoEnv({other}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("refusing"))) << errors.toStdString();
    EXPECT_EQ(readFile(other + QStringLiteral("/user.reg")), QByteArray("WINE REGISTRY Version 2\n;; the user's own\n"));
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/dosdevices")));

    // Pointing at a file instead of a folder also gives 1, and an empty argument gives 2.
    EXPECT_EQ(runDemoEnv({other + QStringLiteral("/user.reg")}, &errors), 1);
    EXPECT_EQ(runDemoEnv({QString()}), 2);
}

TEST_F(DemoPrefixTest, TellsWhetherAPrefixHasADelphi)
{
    const QString has = QStringLiteral("--has-delphi");
    // Before the first run demo-prefix has no user.reg, and the query answers 3.
    EXPECT_EQ(runDemoEnv({has, m_prefix}), 3); // not written yet: no user.reg
    ASSERT_EQ(runDemoEnv({m_prefix}), 0);
    EXPECT_EQ(runDemoEnv({has, m_prefix}), 0);
    // A registry with other software only.
    const QString other = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    QFile reg(other + QStringLiteral("/user.reg"));
    ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
    // The only key here is Delphi 6.0's, and the query still answers 3.
    reg.write(R"(WINE REGISTRY Version 2

[Software\\Borland\\Delphi\\6.0] 1702339200
"RootDir"="C:\\D6\\"
)");
    reg.close();
    EXPECT_EQ(runDemoEnv({has, other}), 3);
    // --bdscommondir alone, with no prefix, exits with 0.
    EXPECT_EQ(runDemoEnv({QStringLiteral("--bdscommondir")}), 0);
}

} // namespace
