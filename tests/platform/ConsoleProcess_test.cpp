#include "platform/CodePage.h"
#include "platform/ConsoleProcess.h"
#include "platform/WindowsCommandLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ShellScript.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct SplitCase
{
    const char *name;
    QString commandLine;
    QStringList args;
};

class WindowsCommandLineTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(WindowsCommandLineTest, Splits)
{
    EXPECT_EQ(WindowsCommandLine::split(GetParam().commandLine), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WindowsCommandLineTest,
    testing::Values(
        SplitCase{"blanks", QStringLiteral("  a\tb  c "), {"a", "b", "c"}},
        SplitCase{"quotedPathWithBlanks", QStringLiteral(R"(-B "C:\My Work\Demo.dpr" -u"a;b c")"),
                  {"-B", R"(C:\My Work\Demo.dpr)", "-ua;b c"}},
        SplitCase{"trailingBackslashInsideQuotes", QStringLiteral(R"(-LE"D:\Out\" -Q)"), {R"(-LED:\Out" -Q)"}},
        SplitCase{"escapedBackslashBeforeQuote", QStringLiteral(R"(-LE"D:\Out\\" -Q)"), {R"(-LED:\Out\)", "-Q"}},
        SplitCase{"escapedQuote", QStringLiteral(R"(a\"b "c\"d")"), {R"(a"b)", R"(c"d)"}},
        SplitCase{"doubledQuoteInsideQuotes", QStringLiteral(R"("a""b")"), {R"(a"b)"}},
        SplitCase{"backslashesNotBeforeQuote", QStringLiteral(R"(C:\a\\b)"), {R"(C:\a\\b)"}},
        SplitCase{"emptyQuoted", QStringLiteral(R"(a "" b)"), {"a", "", "b"}},
        SplitCase{"macroAndNonAscii", QStringLiteral(u"-u\"$(BDS)\\lib;C:\\Übung\""), {QStringLiteral(u"-u$(BDS)\\lib;C:\\Übung")}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

class ConsoleProcessTest : public testing::Test
{
protected:
    // A shell script standing in for a console tool.
    QString tool(const QByteArray &body)
    {
        return writeShellScript(m_dir.filePath(QStringLiteral("tool%1.sh").arg(++m_count)), body);
    }

    struct Result
    {
        bool success;
        QStringList received;
        QStringList out;
        QStringList err;
    };

    Result run(const QString &program, const QString &commandLine = QString(), int codePage = 1252)
    {
        ConsoleProcess process(program, commandLine);
        process.setOutputCodePage(codePage);
        Result r;
        process.setLineReceiver([&r](const QString &line) { r.received << line; });
        r.success = process.run();
        r.out = process.outputLines();
        r.err = process.errorLines();
        return r;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(ConsoleProcessTest, MissingProgramIsNotStarted)
{
    const Result r = run(m_dir.filePath(QStringLiteral("nothing.exe")));
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.received.isEmpty());
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(ConsoleProcessTest, MissingWorkingFolderIsNotStarted)
{
    ConsoleProcess process(tool("echo hi"), QString());
    process.setWorkingDirectory(m_dir.filePath(QStringLiteral("no/such/folder")));
    EXPECT_FALSE(process.run());
    EXPECT_FALSE(process.errorString().isEmpty());
}

TEST_F(ConsoleProcessTest, LinesAreTrimmedForTheReceiverButNotInTheList)
{
    const Result r = run(tool(R"(printf 'a\r\n\r\n  b  \nc')"));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.received, QStringList({"a", "b"}));
    EXPECT_EQ(r.out, QStringList({"a", "", "  b  ", "c"}));
}

TEST_F(ConsoleProcessTest, ArgumentsAndWorkingFolderReachTheChild)
{
    ConsoleProcess process(tool(R"(pwd; for a in "$@"; do echo "[$a]"; done)"), QStringLiteral(R"(-B "my project.dpr" -u"a;b")"));
    process.setWorkingDirectory(m_dir.path());
    QStringList received;
    process.setLineReceiver([&received](const QString &line) { received << line; });
    ASSERT_TRUE(process.run());
    EXPECT_EQ(received, QStringList({m_dir.path(), "[-B]", "[my project.dpr]", "[-ua;b]"}));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(ConsoleProcessTest, LongLineArrivesOnceWhole)
{
    const Result r = run(tool("head -c 1000 /dev/zero | tr '\\0' x; echo; echo tail"));
    ASSERT_EQ(r.received.size(), 2);
    EXPECT_EQ(r.received[0], QString(1000, QLatin1Char('x')));
    EXPECT_EQ(r.received[1], QStringLiteral("tail"));
}

TEST_F(ConsoleProcessTest, MultiByteCharacterSplitBetweenReadsStaysWhole)
{
    // 254 ASCII bytes put the two bytes of a CP936 character across the first read.
    const Result r = run(tool("head -c 254 /dev/zero | tr '\\0' a; printf '\\316\\336\\n'"), QString(), 936);
    ASSERT_EQ(r.received.size(), 1);
    EXPECT_EQ(r.received[0], QString(254, QLatin1Char('a')) + QStringLiteral(u"无"));
}

TEST_F(ConsoleProcessTest, StandardErrorOnlyAndExitCodes)
{
    const Result r = run(tool("echo oops >&2; echo again >&2; exit 3"));
    EXPECT_TRUE(r.success);
    EXPECT_TRUE(r.received.isEmpty());
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, QStringList({"oops", "again"}));

    const Result silent = run(tool("exit 7"));
    EXPECT_TRUE(silent.success);
    EXPECT_TRUE(silent.out.isEmpty() && silent.err.isEmpty());
}

TEST_F(ConsoleProcessTest, FloodedStandardErrorDoesNotHang)
{
    // Far more than a pipe buffer on stderr before stdout is closed.
    const Result r = run(tool("head -c 2000000 /dev/zero | tr '\\0' e >&2; echo done"));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.received, QStringList({"done"}));
    ASSERT_EQ(r.err.size(), 1);
    EXPECT_EQ(r.err[0].size(), 2000000);
}

TEST_F(ConsoleProcessTest, ReceiverExceptionReachesCallerAndStopsTheChild)
{
    ConsoleProcess process(tool("echo first; sleep 30; echo never"), QString());
    process.setLineReceiver([](const QString &) { throw std::runtime_error("receiver failed"); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(process.run(), std::runtime_error);
    // The child was killed and reaped rather than waited for.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(ConsoleProcessTest, WindowsImagesRunThroughWine)
{
    const QString image = m_dir.filePath(QStringLiteral("DCC32.EXE"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MZ\x90\0", 4);
    file.close();
    EXPECT_EQ(ConsoleProcess::argumentsFor(image, QStringLiteral(R"(-B "a b.dpr")")),
              QStringList({"wine", image, "-B", "a b.dpr"}));
    const QString script = tool("true");
    EXPECT_EQ(ConsoleProcess::argumentsFor(script, QStringLiteral("-Q")), QStringList({script, "-Q"}));
}

} // namespace
