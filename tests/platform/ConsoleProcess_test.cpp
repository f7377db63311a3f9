/*
 * Tests WindowsCommandLine::split, which turns one Windows command line into arguments, and
 * ConsoleProcess, which starts a program with such a line and decodes its output in a chosen code
 * page. While the program runs, ConsoleProcess hands trimmed, non-empty standard output lines to a
 * receiver, and it keeps the untrimmed lines of both streams for reading afterwards. Shell scripts
 * written into a temporary folder stand in for console tools. They exercise pipe handling,
 * characters split across reads, exit codes, exceptions from the receiver and the starting of
 * Windows images through wine.
 */
#include "platform/CodePage.h"
#include "platform/ConsoleProcess.h"
#include "platform/WindowsCommandLine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ShellScript.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

namespace {

// One split case: a name for the test, the raw command line and the arguments it must give.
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

// A double quote only toggles quoting and is dropped, and blanks or tabs outside quotes separate
// arguments. For example, a\"b "c\"d" gives the one argument a\b c\d, because each quote switches
// the state and the blank falls inside quotes.
INSTANTIATE_TEST_SUITE_P(
    Rules, WindowsCommandLineTest,
    testing::Values(
        SplitCase{"blanks", QStringLiteral("  a\tb  c "), {"a", "b", "c"}},
        SplitCase{"quotedPathWithBlanks", QStringLiteral(R"(-B "C:\My Work\Demo.dpr" -u"a;b c")"),
                  {"-B", R"(C:\My Work\Demo.dpr)", "-ua;b c"}},
        // A backslash never escapes: the folder keeps it and the next switch stays apart.
        SplitCase{"trailingBackslashInsideQuotes", QStringLiteral(R"(-N0"C:\out\" -E"C:\exe")"), {R"(-N0C:\out\)", R"(-EC:\exe)"}},
        SplitCase{"doubledBackslashBeforeQuote", QStringLiteral(R"(-LE"D:\Out\\" -Q)"), {R"(-LED:\Out\\)", "-Q"}},
        SplitCase{"backslashQuoteIsNoEscape", QStringLiteral(R"(a\"b "c\"d")"), {R"(a\b c\d)"}},
        SplitCase{"quotesToggle", QStringLiteral(R"("a""b")"), {"ab"}},
        SplitCase{"backslashesNotBeforeQuote", QStringLiteral(R"(C:\a\\b)"), {R"(C:\a\\b)"}},
        SplitCase{"emptyQuoted", QStringLiteral(R"(a "" b)"), {"a", "", "b"}},
        SplitCase{"macroAndNonAscii", QStringLiteral(u"-u\"$(BDS)\\lib;C:\\Übung\""), {QStringLiteral(u"-u$(BDS)\\lib;C:\\Übung")}},
        SplitCase{"workedExample",
                  QStringLiteral(R"(-H -B "D:\Work\Demo\Demo.dpr"  -H -B -I -M -Q -u"C:\IDE\9.0\lib\win32\release;D:\Work\Demo;D:\Lib\A;D:\Lib\B" -LE"D:\Out\Bpl" -N0"D:\Out\Dcu" -E"D:\Out\Bin")"),
                  {"-H", "-B", R"(D:\Work\Demo\Demo.dpr)", "-H", "-B", "-I", "-M", "-Q",
                   R"(-uC:\IDE\9.0\lib\win32\release;D:\Work\Demo;D:\Lib\A;D:\Lib\B)", R"(-LED:\Out\Bpl)",
                   R"(-N0D:\Out\Dcu)", R"(-ED:\Out\Bin)"}},
        SplitCase{"foldersWithAndWithoutTrailingBackslash",
                  QStringLiteral(u"-H -B \"D:\\Mein Übungsprojekt\\App.dpr\"  -u\"C:\\IDE\\5.0\\lib\\;D:\\\" "
                                 u"-LE\"D:\\Ausgabe Bpl\\\" -LN\"D:\\Dcp\" -N0\"D:\\Объект\\\" -E\"D:\\输出\""),
                  {"-H", "-B", QStringLiteral(u"D:\\Mein Übungsprojekt\\App.dpr"), R"(-uC:\IDE\5.0\lib\;D:\)",
                   R"(-LED:\Ausgabe Bpl\)", R"(-LND:\Dcp)", QStringLiteral(u"-N0D:\\Объект\\"), QStringLiteral(u"-ED:\\输出")}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

class ConsoleProcessTest : public testing::Test
{
protected:
    // A shell script standing in for a console tool.
    QString tool(const QByteArray &body)
    {
        // Each call writes a new numbered script, so several tools in one test never overwrite
        // each other.
        return writeShellScript(m_dir.filePath(QStringLiteral("tool%1.sh").arg(++m_count)), body);
    }

    struct Result
    {
        bool success;
        QStringList received;
        QStringList out;
        QStringList err;
    };

    // Runs to the end and gathers the receiver's lines and both kept lists; 1252 is the output
    // page unless a test asks for another.
    Result run(const QString &program, const QString &commandLine = QString(), int codePage = 1252)
    {
        ConsoleProcess process(program, commandLine);
        process.setOutputCodePage(codePage);
        Result r;
        process.setLineReceiver([&r](const QString &line) { r.received << line; });
        // Reports whether the program started and ran; a nonzero exit code still gives true, as
        // StandardErrorOnlyAndExitCodes shows.
        r.success = process.run();
        r.out = process.outputLines();
        r.err = process.errorLines();
        return r;
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(ConsoleProcessTest, MissingProgramIsNotStarted)
{
    // The program does not exist, so run() returns false and nothing is collected.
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
    // A missing working folder also fails the start, and leaves a non-empty errorString.
    EXPECT_FALSE(process.run());
    EXPECT_FALSE(process.errorString().isEmpty());
}

TEST_F(ConsoleProcessTest, LinesAreTrimmedForTheReceiverButNotInTheList)
{
    // CR LF, an empty line, padded text and a last line without a line end: the receiver gets only
    // a and b, while c and the others reach the list as written.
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
    // pwd prints the working folder first; each argument arrives with its quotes removed, so
    // -u"a;b" comes through as -ua;b.
    EXPECT_EQ(received, QStringList({m_dir.path(), "[-B]", "[my project.dpr]", "[-ua;b]"}));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(ConsoleProcessTest, LongLineArrivesOnceWhole)
{
    // The 1000 x's must reach the receiver as one string, however the reads happen to split them.
    const Result r = run(tool("head -c 1000 /dev/zero | tr '\\0' x; echo; echo tail"));
    ASSERT_EQ(r.received.size(), 2);
    EXPECT_EQ(r.received[0], QString(1000, QLatin1Char('x')));
    EXPECT_EQ(r.received[1], QStringLiteral("tail"));
}

TEST_F(ConsoleProcessTest, MultiByteCharacterSplitBetweenReadsStaysWhole)
{
    // The lead byte of a CP936 character arrives with one read, its trail byte with the next.
    const Result r = run(tool("head -c 254 /dev/zero | tr '\\0' a; printf '\\316'; sleep 0.05; printf '\\336\\n'"), QString(), 936);
    // The trail byte comes about 50 ms after the lead byte; decoding must hold the lead byte back
    // so the character arrives whole instead of as a replacement.
    ASSERT_EQ(r.received.size(), 1);
    EXPECT_EQ(r.received[0], QString(254, QLatin1Char('a')) + QStringLiteral(u"无"));
}

// Output as a tool writes it: pieces, each to standard output or standard error.
struct Piece
{
    // 1 for standard output and 2 for standard error; the test below also uses it as an index into
    // whole[].
    int fd;
    QByteArray bytes;
};

struct AwkwardOutput
{
    const char *name;
    int codePage;
    std::vector<Piece> pieces;
    QStringList received;
};

// Five cases whose pieces split lines, line ends or characters at awkward places, each with the
// lines the receiver must get.
std::vector<AwkwardOutput> awkwardOutputs()
{
    const QByteArray longLine(200 * 1024, 'x');
    std::vector<Piece> longPieces;
    // 200 KiB cut into 16 KiB pieces before the line end, so one line spans many reads.
    for (qsizetype at = 0; at < longLine.size(); at += 16 * 1024)
        longPieces.push_back({1, longLine.mid(at, 16 * 1024)});
    longPieces.push_back({1, "\r\nend\r\n"});

    // 20000 lines of 100 bytes (2,000,000 bytes) on standard error, in 256 KiB pieces, between two
    // standard output lines.
    const QByteArray errorFlood = QByteArray(99, 'e').append('\n').repeated(20000);
    std::vector<Piece> floodPieces{{1, "one\r\n"}};
    for (qsizetype at = 0; at < errorFlood.size(); at += 256 * 1024)
        floodPieces.push_back({2, errorFlood.mid(at, 256 * 1024)});
    floodPieces.push_back({1, "two\r\n"});

    // In crOnlyLineEnds the pieces join to a CR b CR c CR LF d CR LF e: a lone CR does not end a
    // line, the CR LF split across pieces does, and e has no line end, so it is not received.
    return {
        {"crOnlyLineEnds", 1252, {{1, "a\r"}, {1, "b\rc\r"}, {1, "\nd\r"}, {1, "\ne"}}, {"a\rb\rc", "d"}},
        {"byteOrderMarkAndSplitUtf8", CodePage::Utf8, {{1, "\xEF\xBB"}, {1, "\xBF" "first \xE6"}, {1, "\x97\xA0\r\nsecond\n"}},
         {QStringLiteral(u"first 无"), "second"}},
        {"doubleByteCharacterSplit", 936, {{1, "ab\xCE"}, {1, "\xDE\r\n"}}, {QStringLiteral(u"ab无")}},
        {"longLine", 1252, longPieces, {QString::fromLatin1(longLine), "end"}},
        {"floodedStandardError", 1252, floodPieces, {"one", "two"}},
    };
}

TEST_F(ConsoleProcessTest, TricklingAndOneBigWriteDeliverTheSame)
{
    for (const AwkwardOutput &c : awkwardOutputs()) {
        SCOPED_TRACE(c.name);
        const QString folder = m_dir.filePath(QLatin1String(c.name));
        QDir().mkpath(folder);
        // trickle becomes a script that cats each piece with a 5 ms pause; whole[1] and whole[2]
        // gather the same bytes per stream, and index 0 is unused.
        QByteArray trickle, whole[3];
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const QString file = QStringLiteral("%1/piece%2").arg(folder).arg(i);
            writeBytes(file, c.pieces[i].bytes);
            trickle += "cat '" + QFile::encodeName(file) + (c.pieces[i].fd == 2 ? "' >&2" : "'") + "; sleep 0.005\n";
            whole[c.pieces[i].fd] += c.pieces[i].bytes;
        }
        writeBytes(folder + QStringLiteral("/out"), whole[1]);
        writeBytes(folder + QStringLiteral("/err"), whole[2]);
        const QByteArray quoted = QFile::encodeName(folder);
        const Result slow = run(tool(trickle), QString(), c.codePage);
        // The fast run writes all of standard error before any standard output, one cat per
        // stream; both runs must give the same receiver lines and kept lists.
        const Result fast = run(tool("cat '" + quoted + "/err' >&2; cat '" + quoted + "/out'"), QString(), c.codePage);
        EXPECT_EQ(slow.received, c.received);
        EXPECT_EQ(fast.received, c.received);
        EXPECT_EQ(slow.out, fast.out);
        EXPECT_EQ(slow.err, fast.err);
    }
}

TEST_F(ConsoleProcessTest, TheRunEndsWithTheToolNotWithWhatItLeftBehind)
{
    // Once alone and once with a background sleep that inherits the tool's pipes; in both runs the
    // run must end when the tool exits.
    for (const bool leaveGrandchild : {false, true}) {
        SCOPED_TRACE(leaveGrandchild ? "grandchild holds the pipes" : "alone");
        // A burst far larger than a pipe, written just before the tool exits.
        const QString pidFile = m_dir.filePath(QStringLiteral("grandchild.pid"));
        const QByteArray grandchild = leaveGrandchild ? "sleep 60 & echo $! > '" + QFile::encodeName(pidFile) + "'\n" : QByteArray();
        // 100000 numbers plus last on standard output and 5000 lines on standard error, so both
        // pipes fill while the tool is still writing.
        const Result r = run(tool(grandchild + "seq 1 100000; echo last; seq 1 5000 >&2"));
        if (leaveGrandchild) {
            QFile file(pidFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const pid_t pid = file.readAll().trimmed().toInt();
            ASSERT_GT(pid, 0);
            // Signal 0 only tests whether the process exists; it must still be there, since the
            // run may not wait for it, and it is killed right after.
            const bool stillThere = ::kill(pid, 0) == 0;
            ::kill(pid, SIGKILL);
            EXPECT_TRUE(stillThere) << "the run waited for the grandchild";
        }
        // 100000 lines from seq plus the line last.
        ASSERT_EQ(r.received.size(), 100001);
        EXPECT_EQ(r.received.last(), QStringLiteral("last"));
        EXPECT_EQ(r.out, r.received);
        EXPECT_EQ(r.err.size(), 5000);
    }
}

TEST_F(ConsoleProcessTest, StandardErrorOnlyAndExitCodes)
{
    const Result r = run(tool("echo oops >&2; echo again >&2; exit 3"));
    // Exit code 3 still gives true; standard error lines go only to errorLines, never to the
    // receiver.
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
    // The 2,000,000 bytes have no newline, so they come back as one line of that length, and done
    // still reaches the receiver.
    ASSERT_EQ(r.err.size(), 1);
    EXPECT_EQ(r.err[0].size(), 2000000);
}

TEST_F(ConsoleProcessTest, ReceiverExceptionReachesCallerAndStopsTheChild)
{
    ConsoleProcess process(tool("echo first; sleep 30; echo never"), QString());
    process.setLineReceiver([](const QString &) { throw std::runtime_error("receiver failed"); });
    QElapsedTimer timer;
    timer.start();
    // The exception thrown for the first line leaves run() to reach the caller; had the child been
    // waited for, the call would last the 30 s sleep, hence the 20 s bound.
    EXPECT_THROW(process.run(), std::runtime_error);
    // The child was killed and reaped rather than waited for.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(ConsoleProcessTest, WindowsImagesRunThroughWine)
{
    const QString image = m_dir.filePath(QStringLiteral("DCC32.EXE"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the MZ header is written; this image must be run as wine followed by its path and the
    // split arguments.
    file.write("MZ\x90\0", 4);
    file.close();
    EXPECT_EQ(ConsoleProcess::argumentsFor(image, QStringLiteral(R"(-B "a b.dpr")")),
              QStringList({"wine", image, "-B", "a b.dpr"}));
    const QString script = tool("true");
    // A shell script gets its arguments after its own path, with no wine in front.
    EXPECT_EQ(ConsoleProcess::argumentsFor(script, QStringLiteral("-Q")), QStringList({script, "-Q"}));
}

} // namespace
