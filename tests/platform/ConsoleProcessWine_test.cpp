// Real Windows console programs, built with mingw-w64, run through the runner
// under Wine in a prefix of their own. Skipped where Wine or mingw is missing.

#include "platform/ConsoleProcess.h"

#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Prints each argument as [argument], then a line per script (Latin, Cyrillic,
// Chinese), all converted to the OEM page the way a console tool does it.
const char kArgsSource[] = R"(#include <windows.h>
#include <stdio.h>
static void put(const wchar_t *text)
{
    char bytes[1024];
    int n = WideCharToMultiByte(CP_OEMCP, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    fwrite(bytes, 1, n > 0 ? n - 1 : 0, stdout);
}
int wmain(int argc, wchar_t **argv)
{
    for (int i = 1; i < argc; ++i) {
        put(L"[");
        put(argv[i]);
        put(L"]\r\n");
    }
    put(L"latin caf\x00e9\r\ncyrillic \x041f\x0440\x0438\x0432\x0435\x0442\r\nchinese \x7ec4\x4ef6\r\n");
    return 0;
}
)";

// A burst of lines, a pause of argv[1] ms, the last line, and out at once.
const char kBurstSource[] = R"(#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char **argv)
{
    for (int i = 1; i <= 20; ++i)
        printf("line %d\r\n", i);
    fflush(stdout);
    Sleep(argc > 1 ? atoi(argv[1]) : 0);
    printf("last\r\n");
    return 0;
}
)";

const char kSleeperSource[] = R"(#include <windows.h>
int main(void) { Sleep(60000); return 0; }
)";

class ConsoleProcessWineTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-gcc"));
        if (wine.isEmpty() || gcc.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("wineserver")).isEmpty())
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        s_prefix = std::make_unique<ScopedEnv>("WINEPREFIX", QFile::encodeName(s_dir->filePath(QStringLiteral("prefix"))));
        // Wine passes non-ASCII arguments only under a UTF-8 locale.
        s_locale = std::make_unique<ScopedEnv>("LC_ALL", QByteArray("C.UTF-8"));
        for (const auto &[name, source, flags] : {std::tuple{"args", kArgsSource, "-municode"},
                                                  std::tuple{"burst", kBurstSource, ""}, std::tuple{"sleeper", kSleeperSource, ""}}) {
            if (!build(gcc, QLatin1String(name), source, QLatin1String(flags)))
                return;
        }
        // The prefix is made once: that takes Wine a while.
        if (runWine({QStringLiteral("wineboot"), QStringLiteral("-i")}) && stopWineServer())
            s_ready = true;
    }

    static void TearDownTestSuite()
    {
        if (s_dir)
            stopWineServer();
        s_locale.reset();
        s_prefix.reset();
        s_dir.reset();
    }

    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "Wine, wineserver or x86_64-w64-mingw32-gcc is missing, or the prefix could not be made";
    }

    static QString program(const char *name) { return s_dir->filePath(QLatin1String(name) + QStringLiteral(".exe")); }

    static bool build(const QString &gcc, const QString &name, const char *source, const QString &flags)
    {
        const QString c = s_dir->filePath(name + QStringLiteral(".c"));
        QFile file(c);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(source);
        file.close();
        QProcess compiler;
        QStringList args{QStringLiteral("-O2"), QStringLiteral("-o"), s_dir->filePath(name + QStringLiteral(".exe")), c};
        if (!flags.isEmpty())
            args << flags;
        compiler.start(gcc, args);
        return compiler.waitForFinished(120000) && compiler.exitCode() == 0;
    }

    static bool runWine(const QStringList &args)
    {
        QProcess wine;
        wine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wine.start(QStringLiteral("wine"), args);
        return wine.waitForFinished(300000) && wine.exitStatus() == QProcess::NormalExit;
    }

    // Ends the prefix's server and every Wine process of the prefix.
    static bool stopWineServer()
    {
        QProcess server;
        server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        if (!server.waitForFinished(60000))
            return false;
        QProcess wait;
        wait.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
        return wait.waitForFinished(60000);
    }

    struct Result
    {
        bool started;
        QStringList received;
    };

    static Result run(const QString &image, const QString &commandLine)
    {
        ConsoleProcess process(image, commandLine);
        Result r;
        process.setLineReceiver([&r](const QString &line) { r.received << line; });
        r.started = process.run();
        return r;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<ScopedEnv> s_prefix;
    static inline std::unique_ptr<ScopedEnv> s_locale;
    static inline bool s_ready = false;
};

TEST_F(ConsoleProcessWineTest, SwitchesReachTheProgramWholeAndItsTextInTheOemPage)
{
    const Result r = run(program("args"), QStringLiteral(u"-N0\"C:\\out\\\" -E\"C:\\exe\"  -u\"C:\\My Lib\\;D:\\Übung\" \"\""));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.received, QStringList({QStringLiteral(u"[-N0C:\\out\\]"), QStringLiteral(u"[-EC:\\exe]"),
                                       QStringLiteral(u"[-uC:\\My Lib\\;D:\\Übung]"), QStringLiteral(u"[]"),
                                       QStringLiteral(u"latin café"), QStringLiteral(u"cyrillic ??????"),
                                       QStringLiteral(u"chinese ??")}));
}

TEST_F(ConsoleProcessWineTest, TextArrivesWholeInLocalesWhosePagesDifferOrAgree)
{
    struct Case
    {
        const char *locale;
        QString line;
    } cases[] = {
        {"en_US.UTF-8", QStringLiteral(u"latin café")},        // ANSI 1252, OEM 437
        {"ru_RU.UTF-8", QStringLiteral(u"cyrillic Привет")},   // ANSI 1251, OEM 866
        {"zh_CN.UTF-8", QStringLiteral(u"chinese 组件")},      // both 936
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedEnv locale("LC_ALL", QByteArray(c.locale));
        const Result r = run(program("args"), QString());
        ASSERT_TRUE(r.started);
        EXPECT_TRUE(r.received.contains(c.line)) << r.received.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ConsoleProcessWineTest, TheRunEndsWithTheProgramWhileWineGoesOn)
{
    // Wine is idle when the program starts, so its server and services start
    // with it and inherit its pipes. Another Wine program, started once the
    // first line is in, keeps them running for a minute.
    ASSERT_TRUE(stopWineServer());
    QProcess other;
    ConsoleProcess process(program("burst"), QStringLiteral("2000"));
    QStringList received;
    process.setLineReceiver([&](const QString &line) {
        if (received.isEmpty()) {
            other.start(QStringLiteral("wine"), {program("sleeper")});
            other.waitForStarted();
        }
        received << line;
    });
    const bool started = process.run();
    const bool otherStillRuns = !other.waitForFinished(0);
    other.kill();
    other.waitForFinished();
    EXPECT_TRUE(stopWineServer());

    ASSERT_TRUE(started);
    EXPECT_TRUE(otherStillRuns) << "the run waited for Wine's other processes";
    ASSERT_EQ(received.size(), 21);
    EXPECT_EQ(received.last(), QStringLiteral("last"));
}

} // namespace
