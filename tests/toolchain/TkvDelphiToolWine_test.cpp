// A real Wine prefix, where Wine and mingw-w64 are installed: a Windows console
// program leaves Wine's server running for a few seconds after it ends, and a
// registry change made right after a compile must neither be refused nor lost.
#include "platform/HostContext.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineServerLock.h"
#include "tests/support/ScopedEnv.h"
#include "toolchain/RunConsoleProcess.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Says hello, then stays open for as many milliseconds as its argument asks.
const char kProgram[] = R"(#include <stdio.h>
#include <stdlib.h>
#include <windows.h>
int main(int argc, char **argv)
{
    printf("hello from Windows\n");
    fflush(stdout);
    if (argc > 1)
        Sleep(atoi(argv[1]));
    return 0;
}
)";

// Relative to HKEY_CURRENT_USER: the fixture opens it through TkvRegistryRoot, and
// knownPackagesAsWineReadsThem puts "HKCU\\" in front of it for Wine's reg.
const QString kDelphi7 = QStringLiteral("Software\\Borland\\Delphi\\7.0");
// SetUp creates this file inside the prefix through toHost, so AddPackage is given a package that
// exists.
const QString kPackage = QStringLiteral("C:\\Bpl\\Tools.bpl");

class TkvDelphiToolWineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        const QString wineboot = QStandardPaths::findExecutable(QStringLiteral("wineboot"));
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-gcc"));
        // A skip here still runs TearDown, where the empty m_prefix keeps it from waiting on Wine.
        if (m_wine.isEmpty() || wineboot.isEmpty() || gcc.isEmpty())
            GTEST_SKIP() << "needs wine and x86_64-w64-mingw32-gcc";
        ASSERT_TRUE(m_dir.isValid());
        // The first test compares the start of the refusal message with this resolved path.
        const QString dir = QFileInfo(m_dir.path()).canonicalFilePath();
        m_prefix = dir + QStringLiteral("/prefix");
        ASSERT_TRUE(QDir().mkpath(m_prefix));
        // Wine programs started from here, the runner's included, use this prefix.
        m_winePrefix.emplace("WINEPREFIX", QFile::encodeName(m_prefix));
        // Both variables are set only after the tools are found, so a skipped test leaves them
        // alone. "-all" turns off Wine's debug channels, keeping their output out of the forwarded
        // error stream.
        m_wineDebug.emplace("WINEDEBUG", "-all");

        QFile source(dir + QStringLiteral("/hello.c"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(kProgram);
        source.close();
        m_program = dir + QStringLiteral("/hello.exe");
        // run gives -1 on a timeout or crash, so only a normal exit with code 0 passes.
        ASSERT_EQ(run(gcc, {QStringLiteral("-o"), m_program, source.fileName()}), 0);
        // Creating a prefix gets 300000 ms, five times the default of 60000.
        ASSERT_EQ(run(wineboot, {QStringLiteral("--init")}, 300000), 0);
        // Wine must have ended before the backend first reads user.reg.
        waitForWineToEnd();

        m_registry = std::make_shared<WineRegistryBackend>(m_prefix + QStringLiteral("/user.reg"));
        m_host = std::make_shared<HostContext>(m_prefix, m_registry);
        // This Bin folder lets the Delphi 7 tool be created without an error; toHost maps the
        // Windows path into the prefix's folders.
        ASSERT_TRUE(QDir().mkpath(m_host->paths().toHost(QStringLiteral("C:\\D7\\Bin"))));
        ASSERT_TRUE(QDir().mkpath(m_host->paths().toHost(QStringLiteral("C:\\Bpl"))));
        QFile package(m_host->paths().toHost(kPackage));
        ASSERT_TRUE(package.open(QIODevice::WriteOnly));
        package.write("MZ");
        package.close();
        // OpenKey on a key that is not there yet still takes the write, which creates the key.
        const RegistryResult installed = TkvRegistryRoot(m_registry).OpenKey(kDelphi7)->SetStrValue(
            QStringLiteral("RootDir"), QStringLiteral("C:\\D7\\"));
        ASSERT_TRUE(installed) << installed.error().toStdString();
    }

    void TearDown() override
    {
        // Waits so that no wineserver still uses the prefix when m_dir removes the folder after
        // TearDown.
        if (!m_prefix.isEmpty())
            waitForWineToEnd();
    }

    // Standard error goes to the test's own, and standard output is not kept. Returns the exit
    // code, or -1 when the program times out or does not exit normally.
    static int run(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void waitForWineToEnd()
    {
        // With no wineserver on PATH nothing is waited for; the result of --wait is not checked.
        const QString wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        if (!wineserver.isEmpty())
            run(wineserver, {QStringLiteral("--wait")});
    }

    // Reads the key through Wine's own reg program, so the check sees what Wine sees rather than
    // the backend's reading of user.reg.
    QString knownPackagesAsWineReadsThem()
    {
        QProcess query;
        query.start(m_wine, {QStringLiteral("reg"), QStringLiteral("query"), "HKCU\\" + kDelphi7 + "\\Known Packages"});
        // This check is non-fatal: on a timeout, the output read so far is still returned and the
        // content check then fails.
        EXPECT_TRUE(query.waitForFinished(120000));
        return QString::fromLocal8Bit(query.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    std::optional<ScopedEnv> m_winePrefix;
    std::optional<ScopedEnv> m_wineDebug;
    QString m_wine;
    QString m_prefix;
    QString m_program;
    std::shared_ptr<WineRegistryBackend> m_registry;
    HostContextPtr m_host;
};

TEST_F(TkvDelphiToolWineTest, AChangeRightAfterAProgramRanWaitsForWineAndWineSeesIt)
{
    TkvDelphiTool d7(DelphiVersionTable::Row(Delphi7), m_host);
    ASSERT_EQ(d7.ErrorInfo(), QString());
    QStringList statuses;
    // Collects each status the backend reports while it waits for Wine's server.
    m_registry->setStatusHandler([&](const QString &status) { statuses << status; });

    // While a program stays open the change is refused after the wait, naming it.
    QProcess staying;
    // The argument keeps hello.exe open for 8000 ms, and waiting for its first output makes sure
    // Wine is running for the prefix.
    staying.start(m_wine, {m_program, QStringLiteral("8000")});
    ASSERT_TRUE(staying.waitForReadyRead(120000));
    // 500 ms is far shorter than the program's remaining sleep, so the wait runs out.
    m_registry->setServerWaitTimeout(500);
    QString why;
    EXPECT_FALSE(d7.AddPackage(kPackage, QStringLiteral("Tools"), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Wine is running for prefix ") + m_prefix)) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("kept alive by hello.exe;"))) << why.toStdString();
    // A single refused wait reports two statuses.
    EXPECT_EQ(statuses.size(), 2);
    ASSERT_TRUE(staying.waitForFinished(60000));

    // A console program through the runner, as a compile runs; the change
    // right after it waits for Wine to finish instead of failing.
    waitForWineToEnd();
    statuses.clear();
    m_registry->setServerWaitTimeout(WineRegistryBackend::DefaultServerWaitMs);
    QStringList lines;
    // hello.exe gets no argument, so it exits right after printing; its output lines are
    // collected.
    ASSERT_TRUE(RunConsoleProcess(m_program, QString(), &lines, nullptr, {}, QString(), m_host->paths()));
    EXPECT_TRUE(lines.contains(QStringLiteral("hello from Windows"))) << lines.join(u'|').toStdString();
    // Sampled right after the program ended. Whether Wine still runs then depends on timing, so
    // the status count is checked only when it did.
    const bool wineStillRan = !WineServerLock(m_prefix).runningServerLockFile().isEmpty();
    EXPECT_TRUE(d7.AddPackage(kPackage, QStringLiteral("Tools"), &why)) << why.toStdString();
    if (wineStillRan)
        EXPECT_EQ(statuses.size(), 2) << "the wait was told";

    const QString known = knownPackagesAsWineReadsThem();
    EXPECT_TRUE(known.contains(kPackage) && known.contains(QStringLiteral("Tools"))) << known.toStdString();
}

} // namespace
