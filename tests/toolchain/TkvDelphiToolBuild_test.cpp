/*
 * Drives TkvDelphiTool::Build against a test prefix whose registry gives roots for two IDE
 * versions and whose Bin folders hold executable shell scripts named as the compilers. Each script
 * prints its working folder and then each argument in brackets, one per line, so the text callback
 * shows where the compiler ran and how the command line was split into arguments. The fixture's
 * tool() wires the text, completion and error callbacks into members. The tests compare Command()
 * exactly, spacing and quoting included, and count completions and error codes.
 */
#include "platform/CodePage.h"
#include "tests/support/CodePageGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// As the expected paths below show, Delphi 2007 takes its root from the BDS 5.0 key and XE2 from
// the Embarcadero BDS 9.0 key.
const QByteArray kRegistry = R"([Software\\Borland\\BDS\\5.0] 1702339200
"RootDir"="C:\\IDE\\5.0\\"

[Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\IDE\\9.0\\"
)";

// Stands in for a compiler: prints its folder and each argument on a line.
const QByteArray kEchoCompiler = "#!/bin/sh\necho \"cwd=$(pwd)\"\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";

class TkvDelphiToolBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The 9.0 folder gets both compilers so the Win64 case can build, while the 5.0 folder
        // gets only DCC32.EXE.
        for (const char *compiler : {"DCC32.EXE", "DCC64.EXE"})
            m_prefix.writeFile(QStringLiteral("C:\\IDE\\9.0\\Bin\\") + compiler, kEchoCompiler, true);
        m_prefix.writeFile(QStringLiteral("C:\\IDE\\5.0\\Bin\\DCC32.EXE"), kEchoCompiler, true);
        // D:\Out\Dcp is not among these folders, and the worked example's command carries no DCP
        // option even though one is set.
        for (const char *folder : {"D:\\Out\\Bpl", "D:\\Out\\Dcu", "D:\\Out\\Bin", "D:\\Work\\Demo"})
            m_prefix.makeFolder(QLatin1String(folder));
        m_prefix.writeFile(QStringLiteral("D:\\Work\\Demo\\Demo.dpr"), "program Demo;\nbegin\nend.\n");
        m_prefix.writeFile(QStringLiteral("D:\\Demo.dpr"), "program Demo;\nbegin\nend.\n");
    }

    std::unique_ptr<TkvDelphiTool> tool(TDelphiVersion version)
    {
        auto t = std::make_unique<TkvDelphiTool>(DelphiVersionTable::Row(version), m_prefix.host());
        // Every tool built here is expected to construct without an error text.
        EXPECT_EQ(t->ErrorInfo(), QString());
        t->SetOnTextCallBack([this](const QString &line) { m_lines << line; });
        // Only the number of completions is kept; the two lists and the flag passed to the handler
        // are ignored.
        t->SetOnCommandComplete([this](const QStringList &, const QStringList &, bool) { ++m_completions; });
        t->SetOnErrorCode([this](std::int32_t code, const QString &) { m_errors.push_back(code); });
        return t;
    }

    // The worked example's tool: XE2, Win32 release, one caller option line.
    std::unique_ptr<TkvDelphiTool> workedExample()
    {
        auto t = tool(DelphiXE2);
        // Several switches in one list item, copied into the command as a single piece.
        t->SetOptions({QStringLiteral("-H -B -I -M -Q")});
        t->SetSearchPath(QStringLiteral("D:\\Lib\\A;D:\\Lib\\B"));
        t->SetBplOutput(QStringLiteral("D:\\Out\\Bpl"));
        t->SetDcpOutput(QStringLiteral("D:\\Out\\Dcp"));
        t->SetDcuOutput(QStringLiteral("D:\\Out\\Dcu"));
        t->SetOutput(QStringLiteral("D:\\Out\\Bin"));
        return t;
    }

    TestPrefix m_prefix{kRegistry};
    QStringList m_lines;
    int m_completions = 0;
    std::vector<int> m_errors;
};

TEST_F(TkvDelphiToolBuildTest, WorkedExampleGivesTheExactCommandLine)
{
    const auto t = workedExample();
    ASSERT_TRUE(t->Build(QStringLiteral("D:\\Work\\Demo\\Demo.dpr")));
    EXPECT_EQ(t->AppEXE(), QStringLiteral("C:\\IDE\\9.0\\Bin\\DCC32.EXE"));
    EXPECT_EQ(t->CurrentDirectory(), QStringLiteral("D:\\Work\\Demo"));
    // Traced order: the fixed -H -B, the quoted project, two spaces, the caller's line, then -u
    // with the library folder, the project folder and the caller's search path, then -LE, -N0 and
    // -E for the output folders that exist.
    EXPECT_EQ(t->Command(), QStringLiteral(R"(-H -B "D:\Work\Demo\Demo.dpr"  -H -B -I -M -Q -u"C:\IDE\9.0\lib\win32\release;D:\Work\Demo;D:\Lib\A;D:\Lib\B" -LE"D:\Out\Bpl" -N0"D:\Out\Dcu" -E"D:\Out\Bin")"));
    // Build leaves Options() as the caller set it; the switches it adds go only into Command().
    EXPECT_EQ(t->Options(), QStringList{"-H -B -I -M -Q"});
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(m_completions, 1);
    // The compiler ran in the project's folder and got the arguments whole.
    EXPECT_EQ(m_lines.value(0), "cwd=" + m_prefix.host(QStringLiteral("D:\\Work\\Demo")));
    // The bracketed line has no quotes, so the -u switch and its whole search path arrived as one
    // argument.
    EXPECT_TRUE(m_lines.contains(R"([-uC:\IDE\9.0\lib\win32\release;D:\Work\Demo;D:\Lib\A;D:\Lib\B])"));
}

TEST_F(TkvDelphiToolBuildTest, DebugAddsVerboseFirstAndTheDebugLibrary)
{
    const auto t = workedExample();
    t->SetBuilConfigurations(BcDebug);
    ASSERT_TRUE(t->Build(QStringLiteral("D:\\Work\\Demo\\Demo.dpr")));
    // Debug inserts -v after the caller's options and before -u, and swaps the release library for
    // win32\debug.
    EXPECT_TRUE(t->Command().contains(QStringLiteral(R"(-H -B -I -M -Q -v -u"C:\IDE\9.0\lib\win32\debug;D:\Work\Demo;)")));
}

TEST_F(TkvDelphiToolBuildTest, PlatformFollowsTheVersion)
{
    const auto d2007 = tool(Delphi2007);
    d2007->SetTargetPlatforms(TpWindows64bt);
    // Delphi 2007 ignores the Win64 request: the platform stays Win32 and the compiler type stays
    // DCC32.
    EXPECT_EQ(d2007->TargetPlatforms(), TpWindows32bt);
    EXPECT_EQ(d2007->DCCType(), DCC32);

    const auto xe2 = tool(DelphiXE2);
    xe2->SetTargetPlatforms(TpWindows64bt);
    // XE2 accepts Win64, which selects DCC64.EXE and the win64 release library.
    EXPECT_EQ(xe2->DCCType(), DCC64);
    ASSERT_TRUE(xe2->Build(QStringLiteral("D:\\Work\\Demo\\Demo.dpr")));
    EXPECT_EQ(xe2->AppEXE(), QStringLiteral("C:\\IDE\\9.0\\Bin\\DCC64.EXE"));
    EXPECT_TRUE(xe2->Command().contains(QStringLiteral(R"(-u"C:\IDE\9.0\lib\win64\release;)")));
}

// One row of the parameterised command-line test; name becomes the test's suffix, and an empty
// bplOutput leaves -LE out.
struct CommandCase
{
    const char *name;
    TDelphiVersion version;
    TBuilConfigurations config;
    const char *project;
    const char *bplOutput;
    const char *expected;
};

class CommandLineCases : public TkvDelphiToolBuildTest, public testing::WithParamInterface<CommandCase>
{
};

TEST_P(CommandLineCases, Build)
{
    const CommandCase &c = GetParam();
    const auto t = tool(c.version);
    t->SetBuilConfigurations(c.config);
    t->SetBplOutput(QLatin1String(c.bplOutput));
    ASSERT_TRUE(t->Build(QLatin1String(c.project)));
    EXPECT_EQ(t->Command(), QLatin1String(c.expected));
    // No options were set, and none appear after the build either.
    EXPECT_TRUE(t->Options().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CommandLineCases,
    testing::Values(
        // Delphi 2007 has no debug library: the quote is followed by the semicolon.
        CommandCase{"emptyLibraryFolder", Delphi2007, BcDebug, R"(D:\Work\Demo\Demo.dpr)", "",
                    R"(-H -B "D:\Work\Demo\Demo.dpr"  -v -u";D:\Work\Demo")"},
        CommandCase{"projectInDriveRoot", Delphi2007, BcRelease, R"(D:\Demo.dpr)", "",
                    R"(-H -B "D:\Demo.dpr"  -u"C:\IDE\5.0\lib\;D:\")"},
        CommandCase{"trailingBackslashKept", Delphi2007, BcRelease, R"(D:\Demo.dpr)", R"(D:\Out\Bpl\)",
                    R"(-H -B "D:\Demo.dpr"  -u"C:\IDE\5.0\lib\;D:\" -LE"D:\Out\Bpl\")"},
        CommandCase{"missingOutputFolderLeftOut", Delphi2007, BcRelease, R"(D:\Demo.dpr)", R"(D:\Nowhere)",
                    R"(-H -B "D:\Demo.dpr"  -u"C:\IDE\5.0\lib\;D:\")"}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

TEST_F(TkvDelphiToolBuildTest, ProjectInDriveRootRunsThere)
{
    const auto t = tool(Delphi2007);
    ASSERT_TRUE(t->Build(QStringLiteral("D:\\Demo.dpr")));
    // The working folder is the drive root itself, kept with its trailing backslash.
    EXPECT_EQ(t->CurrentDirectory(), QStringLiteral("D:\\"));
    EXPECT_EQ(m_lines.value(0), "cwd=" + m_prefix.host(QStringLiteral("D:\\")));
}

TEST_F(TkvDelphiToolBuildTest, MissingCompilerStopsBeforeAnyOption)
{
    const auto t = tool(DelphiXE2);
    t->SetOptions({QStringLiteral("-Q")});
    // This prefix has no compiler for XE2's OSX target, so Build fails and reports error code 3
    // once.
    t->SetTargetPlatforms(TpOSX);
    EXPECT_FALSE(t->Build(QStringLiteral("D:\\Work\\Demo\\Demo.dpr")));
    EXPECT_EQ(m_errors, std::vector<int>{3});
    // The caller's option list is unchanged and the completion handler never runs.
    EXPECT_EQ(t->Options(), QStringList{"-Q"});
    EXPECT_EQ(m_completions, 0);
}

TEST_F(TkvDelphiToolBuildTest, MissingProjectIsReportedAndStillCompiled)
{
    const auto t = tool(DelphiXE2);
    // Gone.dpr does not exist; Build reports code 4 yet still runs the compiler and returns true.
    EXPECT_TRUE(t->Build(QStringLiteral("D:\\Work\\Demo\\Gone.dpr")));
    EXPECT_EQ(m_errors, std::vector<int>{4});
    EXPECT_EQ(m_completions, 1);
}

TEST_F(TkvDelphiToolBuildTest, QuotesInPathsAreRefusedBeforeTheCompilerRuns)
{
    // Two inputs, each with a double quote: one inside the project name, and one in the search
    // path, where it would end the quoted -u value.
    for (const auto &[project, searchPath] : {std::pair{R"(D:\Work\Demo\"x.dpr)", ""},
                                              std::pair{R"(D:\Work\Demo\Demo.dpr)", R"(D:\Lib" -Bad)"}}) {
        SCOPED_TRACE(project);
        // m_errors is cleared for each input but m_completions is not, so the final check covers
        // both runs.
        m_errors.clear();
        const auto t = tool(DelphiXE2);
        t->SetSearchPath(QLatin1String(searchPath));
        EXPECT_FALSE(t->Build(QLatin1String(project)));
        EXPECT_EQ(m_errors.back(), TkvDelphiTool::ErrorQuoteInPath);
        EXPECT_TRUE(t->Options().isEmpty());
    }
    EXPECT_EQ(m_completions, 0);
}

TEST_F(TkvDelphiToolBuildTest, BlanksNonAsciiAndMacrosStayIntact)
{
    // The echoing stand-in writes UTF-8.
    const CodePageGuard pages(CodePage::Utf8, 1252, CodePage::Utf8);
    // The path holds a blank, non-ASCII letters and a $(App) sequence; the echoed argument must
    // match it character for character, so none of them is split, converted or expanded.
    m_prefix.writeFile(QStringLiteral(u"D:\\Mein Übungsprojekt\\$(App).dpr"), "program App;\nbegin\nend.\n");
    const auto t = tool(DelphiXE2);
    ASSERT_TRUE(t->Build(QStringLiteral(u"D:\\Mein Übungsprojekt\\$(App).dpr")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral(u"[D:\\Mein Übungsprojekt\\$(App).dpr]")));
    EXPECT_TRUE(m_errors.empty());
}

} // namespace
