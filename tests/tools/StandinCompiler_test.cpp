/*
 * Runs the zemblar-dcc executable as a child process under compiler file names such as DCC32.EXE
 * and checks its console output, exit codes and the files it writes. Each test gets a temporary
 * folder, and fixture projects are copied into it. Each compiler() call links the binary into a
 * fresh binN folder with an optional standin.ini, and run() starts it with a chosen locale and
 * WINEPREFIX, collecting output as Latin-1 lines split at CR LF. Cases cover normal builds, quiet
 * mode, packages, Windows path mapping, directives embedded in sources, OEM code pages, unit
 * cycles, banners and failures.
 */
#include "platform/CodePageSettings.h"
#include "toolchain/PeResourceReader.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Lets gtest print string lists one item per line, and strings quoted, in failure messages.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "\n  " << list.join(QStringLiteral("\n  ")).toStdString();
}

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Matches the closing summary line. Group 1 is the line count, and the seconds must have exactly
// two decimals.
const QRegularExpression kSummary(QStringLiteral("^(\\d+) lines, \\d+\\.\\d\\d seconds, \\d+ bytes code, \\d+ bytes data\\.$"));

struct Outcome
{
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList lines; // standard output, decoded as Latin-1 and cut at CR LF
    // Measured from process start to finish, so a delay directive shows up here.
    qint64 elapsedMs = 0;

    bool hasSummary() const
    {
        // Looser than kSummary: any line containing "seconds," counts, so a malformed summary
        // still shows as present.
        return std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.contains(QLatin1String("seconds,")); });
    }
};

class StandinCompilerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A copy of a fixture project; the compiler writes its outputs beside the sources.
    QString fixture(const QString &name)
    {
        // Each file keeps its path below the fixture; for example, standin/program/src/Unit1.pas
        // becomes <temp>/program/src/Unit1.pas.
        const QString from = QStringLiteral(ZEMBLAR_TEST_DATA "/standin/") + name;
        const QString to = m_dir.filePath(name);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + file.mid(from.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
        }
        return to;
    }

    QString writeFile(const QString &relative, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The stand-in under the file name an installation gives it, with an optional
    // standin.ini beside it.
    QString compiler(const QString &fileName = QStringLiteral("DCC32.EXE"), const QByteArray &ini = QByteArray())
    {
        // The counter is raised first, so the first call uses bin1. A new folder per call keeps
        // earlier links and ini files from affecting later runs.
        const QString folder = m_dir.filePath(QStringLiteral("bin%1").arg(++m_compilers));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + fileName;
        // A symbolic link is used rather than a copy, so the binary runs under the chosen name,
        // which decides the banner.
        EXPECT_TRUE(QFile::link(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-dcc"), path));
        // Only a null array means no ini; an empty but non-null array still writes an empty file.
        if (!ini.isNull())
            writeFile(QStringLiteral("bin%1/standin.ini").arg(m_compilers), ini);
        return path;
    }

    Outcome run(const QString &program, const QStringList &arguments, const QString &workingDirectory,
            const QString &locale = QStringLiteral("C"))
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The locale decides which OEM code page the compiler writes in.
        environment.insert(QStringLiteral("LC_ALL"), locale);
        // A prefix without drive links: Z: stands for the host root, as in a fresh prefix.
        environment.insert(QStringLiteral("WINEPREFIX"), m_prefix.isEmpty() ? m_dir.filePath(QStringLiteral("no-prefix")) : m_prefix);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        // A run that is still going after a minute fails the test here.
        EXPECT_TRUE(process.waitForFinished(60000));
        Outcome r;
        r.elapsedMs = timer.elapsed();
        r.crashed = process.exitStatus() == QProcess::CrashExit;
        r.exitCode = process.exitCode();
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        // Latin-1 maps each byte to one character, so code page bytes survive unchanged. Output
        // ending in CR LF leaves an empty last piece, which is removed below, and empty output
        // yields an empty list.
        r.lines = QString::fromLatin1(r.out).split(QStringLiteral("\r\n"));
        if (r.lines.last().isEmpty())
            r.lines.removeLast();
        return r;
    }

    QTemporaryDir m_dir;
    QString m_prefix;
    int m_compilers = 0;
};

QStringList withoutSummary(QStringList lines)
{
    // Only a trailing line that fully matches kSummary is dropped, so a run without a summary
    // keeps every line.
    if (!lines.isEmpty() && kSummary.match(lines.last()).hasMatch())
        lines.removeLast();
    return lines;
}

TEST_F(StandinCompilerTest, BuildsAProgramWithProgressMessagesAndSummary)
{
    const QString project = fixture(QStringLiteral("program"));
    QDir(project).mkdir(QStringLiteral("out"));
    QDir(project).mkdir(QStringLiteral("dcu"));
    // -E takes a quoted output folder for the executable, and -N0 takes the folder for compiled
    // units.
    const Outcome r = run(compiler(), {QStringLiteral("-H"), QStringLiteral("-B"), project + QStringLiteral("/Project1.dpr"),
                                   QStringLiteral("-v"), QStringLiteral("-$D+"), QStringLiteral("-E\"") + project + QStringLiteral("/out\""),
                                   QStringLiteral("-N0") + project + QStringLiteral("/dcu")},
                      project);
    EXPECT_EQ(r.exitCode, 0);
    // Equal counts mean there are no bare LF line ends.
    EXPECT_EQ(r.out.count("\n"), r.out.count("\r\n")) << "every line ends with CR LF";
    EXPECT_EQ(withoutSummary(r.lines), QStringList({
                                           "Embarcadero Delphi for Win32 compiler version 23.0",
                                           "Copyright (c) 1983,2011 Embarcadero Technologies, Inc.",
                                           "Project1.dpr(5)",
                                           "Unit1.pas(6)",
                                           "helpers.pas(7)",
                                           "Unit1.pas(14) Warning: W1036 Variable 'i' might not have been initialized",
                                           "Unit1.pas(16)",
                                           "Project1.dpr(13)",
                                       }));
    const auto summary = kSummary.match(r.lines.last());
    ASSERT_TRUE(summary.hasMatch()) << r.lines.last().toStdString();
    EXPECT_EQ(summary.captured(1), QStringLiteral("36")); // 13 + 16 + 7 lines

    QFile exe(project + QStringLiteral("/out/Project1.exe"));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exe.readAll().startsWith("MZ"));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/dcu/Unit1.dcu")));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/dcu/helpers.dcu")));
    // With -E given, the executable goes to out and not beside the project.
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/Project1.exe")));
}

TEST_F(StandinCompilerTest, QuietLeavesOutProgressOnly)
{
    const QString project = fixture(QStringLiteral("program"));
    const Outcome r = run(compiler(), {QStringLiteral("-H"), QStringLiteral("-B"), QStringLiteral("Project1.dpr"), QStringLiteral("-Q")}, project);
    EXPECT_EQ(r.exitCode, 0);
    // The four lines are the two banner lines, the warning and the summary, because -Q leaves out
    // the progress lines.
    ASSERT_EQ(r.lines.size(), 4) << r.out.constData();
    EXPECT_EQ(r.lines.at(2), QStringLiteral("Unit1.pas(14) Warning: W1036 Variable 'i' might not have been initialized"));
    EXPECT_TRUE(kSummary.match(r.lines.at(3)).hasMatch());
    // Outputs default to the folders of the sources.
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Project1.exe")));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/src/Unit1.dcu")));
}

TEST_F(StandinCompilerTest, BuildsAPackageIntoTheGivenFolders)
{
    const QString project = fixture(QStringLiteral("package"));
    for (const char *folder : {"bpl", "dcp"})
        QDir(project).mkdir(QLatin1String(folder));
    // Built as DCC64.EXE. -LE names the package output folder and -LN the .dcp folder.
    const Outcome r = run(compiler(QStringLiteral("DCC64.EXE")),
                      {QStringLiteral("-B"), QStringLiteral("DemoPkg.dpk"), QStringLiteral("-LE") + project + QStringLiteral("/bpl"),
                       QStringLiteral("-LN") + project + QStringLiteral("/dcp")},
                      project);
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    EXPECT_TRUE(r.hasSummary());
    EXPECT_EQ(PeResourceReader::readDescription(project + QStringLiteral("/bpl/DemoPkg.bpl")), QStringLiteral("Demo components"));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/dcp/DemoPkg.dcp")));
    // With no -N0 given, the compiled unit lands beside its source.
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/DemoReg.dcu")));

    // A second package that requires the first finds its .dcp in the -LN folder.
    writeFile(QStringLiteral("package/Second.dpk"), "package Second;\r\nrequires rtl, DemoPkg;\r\nend.\r\n");
    // This uses a fresh link in bin2 and no -LE; only the -LN folder tells it where DemoPkg.dcp
    // is.
    const Outcome second = run(compiler(), {QStringLiteral("Second.dpk"), QStringLiteral("-LN") + project + QStringLiteral("/dcp")}, project);
    EXPECT_EQ(second.exitCode, 0) << second.out.constData();
}

TEST_F(StandinCompilerTest, WindowsPathsAreMappedThroughThePrefix)
{
    const QString project = fixture(QStringLiteral("program"));
    QDir(project).mkdir(QStringLiteral("out"));
    // Setting m_prefix makes run() pass this folder as WINEPREFIX.
    m_prefix = m_dir.filePath(QStringLiteral("prefix"));
    QDir().mkpath(m_prefix + QStringLiteral("/dosdevices"));
    // d: in dosdevices points at the temporary folder, so D:\PROGRAM\project1.dpr resolves to
    // <temp>/program/Project1.dpr.
    ASSERT_TRUE(QFile::link(m_dir.path(), m_prefix + QStringLiteral("/dosdevices/d:")));

    // Windows paths do not care about case; the host's names are found anyway.
    const Outcome r = run(compiler(),
                      {QStringLiteral("-H"), QStringLiteral("-B"), QStringLiteral("D:\\PROGRAM\\project1.dpr"),
                       QStringLiteral("-u\"C:\\Missing\\lib;D:\\program\\SRC\""), QStringLiteral("-E\"D:\\Program\\OUT\"")},
                      project);
    // The unresolvable C:\Missing\lib search path does not fail the build, and D:\program\SRC
    // finds the units in src.
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/out/Project1.exe")));
}

TEST_F(StandinCompilerTest, TestDirectivesFloodWriteToStandardErrorAndWait)
{
    // Directives in braces drive the compiler: 1000 hint lines, one non-ASCII line on standard
    // error, then a 200 ms wait.
    const QString project = writeFile(QStringLiteral("d/Flood.dpr"),
                                      "program Flood;\n{zemblar:lines 1000}\n{zemblar:stderr \xC3\x9C" "ber stderr}\n"
                                      "{zemblar:delay 200}\nbegin\nend.\n");
    const Outcome r = run(compiler(), {QStringLiteral("-Q"), project}, QFileInfo(project).absolutePath());
    EXPECT_EQ(r.exitCode, 0);
    // The lines are two banner lines, the 1000 hints and the summary. The line numbers in the
    // hints have seven digits.
    ASSERT_EQ(r.lines.size(), 2 + 1000 + 1);
    EXPECT_EQ(r.lines.at(2), QStringLiteral("Flood.dpr(2) Hint: H2164 Variable 'Line0000001' is declared but never used in 'Flood'"));
    EXPECT_EQ(r.lines.at(1001), QStringLiteral("Flood.dpr(2) Hint: H2164 Variable 'Line0001000' is declared but never used in 'Flood'"));
    EXPECT_EQ(r.err, QByteArray("\x9A" "ber stderr\r\n")); // OEM code page 437 for the C locale
    // The delay shows up in the wall time of the run.
    EXPECT_GE(r.elapsedMs, 200);
}

TEST_F(StandinCompilerTest, MixedFloodTakesTurnsAndLeavesTheResult)
{
    const QString project = writeFile(QStringLiteral("m/Mixed.dpr"), "program Mixed;\n{zemblar:mixed 5}\nbegin\nend.\n");
    const Outcome r = run(compiler(), {QStringLiteral("-Q"), project}, QFileInfo(project).absolutePath());
    EXPECT_EQ(r.exitCode, 0);
    // The lines are two banner lines, five mixed lines and the summary.
    ASSERT_EQ(r.lines.size(), 2 + 5 + 1);
    // Line kinds rotate by index through progress, hint, warning and error, then return to
    // progress at 5. An Error line still leaves the exit code at 0.
    EXPECT_EQ(r.lines.mid(2, 5),
              (QStringList{QStringLiteral("Mixed.pas(0000001)"),
                           QStringLiteral("Mixed.dpr(2) Hint: H2164 Variable 'Line0000002' is declared but never used in 'Mixed'"),
                           QStringLiteral("Mixed.dpr(2) Warning: W1036 Variable 'Line0000003' might not have been initialized"),
                           QStringLiteral("Mixed.dpr(2) Error: E2003 Undeclared identifier: 'Line0000004'"),
                           QStringLiteral("Mixed.pas(0000005)")}));
}

TEST_F(StandinCompilerTest, CrashDirectiveAbortsAfterFlushingOutput)
{
    const QString project = writeFile(QStringLiteral("c/Crash.dpr"), "program Crash;\n{zemblar:warning before}\n{zemblar:crash}\nbegin\nend.\n");
    const Outcome r = run(compiler(), {project}, QFileInfo(project).absolutePath());
    // The abort shows as a crash exit, yet the warning written before it still reached the pipe.
    EXPECT_TRUE(r.crashed);
    EXPECT_TRUE(r.lines.contains(QStringLiteral("Crash.dpr(2) Warning: W1000 before")));
    EXPECT_FALSE(r.hasSummary());
    // There is no summary and no executable, because the run stopped before finishing.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("c/Crash.exe"))));
}

TEST_F(StandinCompilerTest, OutputIsInTheLocaleOemCodePage)
{
    struct Case
    {
        const char *locale;
        const char *text; // UTF-8 in the source
        QByteArray bytes; // what the compiler writes
    } cases[] = {
        {"C", "Gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9", QByteArray("Gr\x81\xE1" "e caf\x82")},
        {"en_US.UTF-8", "caf\xC3\xA9", QByteArray("caf\x82")},
        {"ru_RU.UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8", QByteArray("\x8F\xE0\xA8")},
        {"zh_CN.UTF-8", "\xE7\xBB\x84\xE4\xBB\xB6", QByteArray("\xD7\xE9\xBC\xFE")},
    };
    // Each case pairs a locale with the bytes its OEM code page gives for the text. The same
    // Text.dpr is rewritten each time.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const QString project = writeFile(QStringLiteral("e/Text.dpr"), QByteArray("program Text;\n{zemblar:warning ") + c.text + "}\nend.\n");
        const Outcome r = run(compiler(), {QStringLiteral("-Q"), project}, QFileInfo(project).absolutePath(), QLatin1String(c.locale));
        // On failure, the hex dump shows exactly which bytes were written.
        EXPECT_TRUE(r.out.contains("Text.dpr(2) Warning: W1000 " + c.bytes + "\r\n")) << r.out.toHex().constData();
    }
}

TEST_F(StandinCompilerTest, UnitsUsedInCircleAreCompiledOnce)
{
    // A names B in its interface and B names A in its implementation, a cycle the compiler
    // accepts.
    writeFile(QStringLiteral("u/A.pas"), "unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    writeFile(QStringLiteral("u/B.pas"), "unit B;\ninterface\nimplementation\nuses A;\nend.\n");
    const QString project = writeFile(QStringLiteral("u/P.dpr"), "program P;\nuses A, B;\nbegin\nend.\n");
    const Outcome r = run(compiler(), {project}, QFileInfo(project).absolutePath());
    EXPECT_EQ(r.exitCode, 0);
    // Each entry is a file and line the compiler reached. B is compiled once, between A's uses
    // clause and A's end.
    EXPECT_EQ(withoutSummary(r.lines).mid(2), QStringList({"P.dpr(2)", "A.pas(3)", "B.pas(5)", "A.pas(5)", "P.dpr(4)"}));
}

TEST_F(StandinCompilerTest, BannerFollowsFileNameAndIni)
{
    struct Case
    {
        const char *name;
        const char *program;
        QByteArray ini;
        QStringList banner;
    } cases[] = {
        {"win64Default", "DCC64.EXE", QByteArray(),
         {"Embarcadero Delphi for Win64 compiler version 23.0", "Copyright (c) 1983,2011 Embarcadero Technologies, Inc."}},
        {"osxLowerCase", "dccosx.exe", "version=24.0\n",
         {"Embarcadero Delphi for Mac OS X compiler version 24.0", "Copyright (c) 1983,2011 Embarcadero Technologies, Inc."}},
        {"delphi7", "DCC32.EXE", "[Compiler]\r\nversion = 15.0\r\nproduct=Borland Delphi\r\n",
         {"Borland Delphi Version 15.0", "Copyright (c) 1983,2002 Borland Software Corporation"}},
        {"overridden", "DCC32.EXE", "; comment\nversion=18.5\nproduct=Stand-in Pascal\ncopyright=Copyright (c) nobody\n",
         {"Stand-in Pascal version 18.5", "Copyright (c) nobody"}},
        {"badVersionKeepsDefault", "zemblar-dcc", "version=seven\n",
         {"Embarcadero Delphi for Win32 compiler version 23.0", "Copyright (c) 1983,2011 Embarcadero Technologies, Inc."}},
    };
    // The cases show that the file name decides the platform even in lower case. An ini may use a
    // section, spaces around = and ; comments, an unparsable version keeps 23.0, and zemblar-dcc
    // itself gives the Win32 banner.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With no source arguments, it prints only the banner and stops with exit code 1.
        const Outcome r = run(compiler(QLatin1String(c.program), c.ini), {}, m_dir.path());
        EXPECT_EQ(r.exitCode, 1) << "nothing to compile";
        EXPECT_EQ(r.lines.mid(0, 2), c.banner);
    }
}

// Describes one failing compile: the compiler version to claim, the fixture to copy, its arguments
// and a line the output must contain.
struct FailureCase
{
    const char *name;
    const char *version;
    const char *fixture;
    QStringList arguments;
    QString expectedLine; // %1 stands for the fixture's folder, %w for it as Wine shows it
};

// Prints only the case name in failure messages.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Parameterised over FailureCase while keeping the fixture's helpers.
class StandinFailureTest : public StandinCompilerTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(StandinFailureTest, ReportsAndStopsWithoutSummary)
{
    const FailureCase &c = GetParam();
    const QString folder = fixture(QLatin1String(c.fixture));
    // These are extra sources for the missingInFile and missingRequiredPackage cases, written into
    // every copied fixture.
    writeFile(QLatin1String(c.fixture) + QStringLiteral("/InMissing.dpr"), "program InMissing;\nuses Gone in 'sub\\Gone.pas';\nend.\n");
    writeFile(QLatin1String(c.fixture) + QStringLiteral("/NeedsPkg.dpk"), "package NeedsPkg;\nrequires rtl,\n  Foo;\nend.\n");
    QStringList arguments;
    for (const QString &a : c.arguments)
        arguments.append(QString(a).replace(QLatin1String("%1"), folder));
    // The ini sets the version; 15.0 produces messages without the error codes that 23.0 prints.
    const Outcome r = run(compiler(QStringLiteral("DCC32.EXE"), QByteArray("version=") + c.version), arguments, folder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.hasSummary()) << r.out.constData();
    // Without drive links, the folder is seen through Z:; for example, /tmp/x/program becomes
    // Z:\tmp\x\program.
    const QString windowsFolder = QStringLiteral("Z:") + QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString expected = QString(c.expectedLine).replace(QLatin1String("%1"), folder).replace(QLatin1String("%w"), windowsFolder);
    EXPECT_TRUE(r.lines.contains(expected)) << expected.toStdString() << "\n" << r.out.constData();
}

// Each case is named after its name field, so failures read like
// Failures/StandinFailureTest.missingUnit.
INSTANTIATE_TEST_SUITE_P(
    Failures, StandinFailureTest,
    testing::Values(
        FailureCase{"missingUnit", "23.0", "missing", {"-B", "Missing.dpr"}, "Missing.dpr(5) Fatal: F1026 File not found: 'NotThere.dcu'"},
        FailureCase{"missingUnitOldStyle", "15.0", "missing", {"-B", "Missing.dpr"}, "Missing.dpr(5) Fatal: File not found: 'NotThere.dcu'"},
        FailureCase{"errorInUnit", "23.0", "broken", {"Broken.dpr"}, "Broken.dpr(4) Fatal: F2063 Could not compile used unit 'BadUnit.pas'"},
        FailureCase{"errorInUnitOldStyle", "15.0", "broken", {"Broken.dpr"}, "BadUnit.pas(10) Error: Undeclared identifier: 'y'"},
        FailureCase{"missingProject", "23.0", "missing", {"-B", "Nope.dpr"}, "Fatal: F1026 File not found: 'Nope.dpr'"},
        FailureCase{"missingInFile", "23.0", "missing", {"InMissing.dpr"}, "InMissing.dpr(2) Fatal: F1026 File not found: 'sub\\Gone.pas'"},
        FailureCase{"missingRequiredPackage", "23.0", "missing", {"NeedsPkg.dpk"}, "NeedsPkg.dpk(3) Error: E2202 Required package 'Foo' not found"},
        FailureCase{"missingOutputFolder", "23.0", "program", {"Project1.dpr", "-E%1/nowhere"},
                    "Fatal: F2039 Could not create output file '%w\\nowhere\\Project1.exe'"},
        FailureCase{"outputOnUnknownDrive", "23.0", "program", {"Project1.dpr", "-E\"Q:\\Out\""},
                    "Fatal: F2039 Could not create output file 'Q:\\Out\\Project1.exe'"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(StandinCompilerTest, ErrorsOfAUnitAreAllReported)
{
    const QString project = fixture(QStringLiteral("broken"));
    const Outcome r = run(compiler(), {QStringLiteral("-B"), QStringLiteral("Broken.dpr")}, project);
    // Every error in BadUnit is listed, then its end line, then the fatal line from the project.
    EXPECT_EQ(withoutSummary(r.lines).mid(2), QStringList({
                                                  "Broken.dpr(4)",
                                                  "BadUnit.pas(9) Error: E2003 Undeclared identifier: 'x'",
                                                  "BadUnit.pas(10) Error: E2003 Undeclared identifier: 'y'",
                                                  "BadUnit.pas(13)",
                                                  "Broken.dpr(4) Fatal: F2063 Could not compile used unit 'BadUnit.pas'",
                                              }));
    // A failed build leaves neither the executable nor the broken unit's compiled file.
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/Broken.exe")));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/BadUnit.dcu")));
}

} // namespace
