// Reading the command line: what each command takes, and the usage errors
// that must name what was wrong.
#include "app/cli/CliOptions.h"
#include "app/cli/ConsoleOutput.h"

#include <gtest/gtest.h>

namespace {

// Splits on single spaces and drops empty words, so no argument in these tests can itself contain
// a space.
CliParser::Result parse(const QString &line)
{
    return CliParser::Parse(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

TEST(CliParser, ReadsTheOptionsOfABuild)
{
    const CliParser::Result r = parse(QStringLiteral(
        "build App.dpr --ide 9.0 --ide all --platform WIN64 --debug --output=out --search win64=a;b --search c "
        "--options -DRELEASE --json - --quiet --no-color"));
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    const CliOptions &o = r.Options;
    EXPECT_EQ(o.Command, QStringLiteral("build"));
    EXPECT_EQ(o.Arguments, QStringList{QStringLiteral("App.dpr")});
    EXPECT_EQ(o.Ides, (QStringList{QStringLiteral("9.0"), QStringLiteral("all")}));
    // WIN64 maps to platform 1; as the Search check shows, a win64= prefix on a search path gives
    // the same number, while a path with no prefix gets -1.
    EXPECT_EQ(o.Platform, 1);
    EXPECT_TRUE(o.Debug);
    EXPECT_EQ(o.Output, QStringLiteral("out"));
    // The part before "=" is taken as a platform only when it names one, and the rest, "a;b", is
    // kept whole with its semicolon.
    EXPECT_EQ(o.Search, (QList<CliOptions::SearchPath>{{1, QStringLiteral("a;b")}, {-1, QStringLiteral("c")}}));
    EXPECT_EQ(o.ExtraOptions, QStringList{QStringLiteral("-DRELEASE")});
    EXPECT_EQ(o.Json, QStringLiteral("-"));
    // NoColour is set by the --no-color spelling of the option.
    EXPECT_TRUE(o.Quiet && o.NoColour);
}

TEST(CliParser, ListJsonWithoutAFileGoesToStandardOutput)
{
    // Only list accepts --json without a value and treats it as "-", which is standard output.
    EXPECT_EQ(parse(QStringLiteral("list --json")).Options.Json, QStringLiteral("-"));
    // Elsewhere a missing value is an error: the next word must never become the file written.
    EXPECT_FALSE(parse(QStringLiteral("build --json")).Ok());
}

struct UsageCase
{
    const char *line;
    const char *named; // what the message must name
};

class CliUsageErrors : public testing::TestWithParam<UsageCase>
{
};

// Failing is not enough: the error text must contain the word that caused it, as given in the
// case.
TEST_P(CliUsageErrors, AreRefusedByName)
{
    const CliParser::Result r = parse(QString::fromUtf8(GetParam().line));
    ASSERT_FALSE(r.Ok());
    EXPECT_TRUE(r.Error.contains(QString::fromUtf8(GetParam().named))) << r.Error.toStdString();
}

// The cases cover unknown options, a missing or extra argument, a bad value, a subcommand word
// that is not one, an option the command does not take, and a value given to a flag that takes
// none.
INSTANTIATE_TEST_SUITE_P(
    Lines, CliUsageErrors,
    testing::Values(UsageCase{"build App.dpr --bogus", "--bogus"}, UsageCase{"build App.dpr -x", "-x"},
                    UsageCase{"build", "missing argument"}, UsageCase{"build a.dpr b.dpr", "b.dpr"},
                    UsageCase{"build App.dpr --platform arm", "arm"}, UsageCase{"build App.dpr --ide", "--ide"},
                    UsageCase{"clean . --debug", "--debug"}, UsageCase{"list --junit x.xml", "--junit"},
                    UsageCase{"group frob x.nbgroup", "frob"}, UsageCase{"packages 9.0 drop x.bpl", "drop"},
                    UsageCase{"packages 9.0 add", "missing argument"}, UsageCase{"reopen 9.0 clear all", "all"},
                    UsageCase{"reopen 9.0 prune now", "now"}, UsageCase{"install p.dpk --wine-wait soon", "soon"},
                    UsageCase{"build App.dpr --debug=yes", "--debug"}, UsageCase{"frobnicate", "frobnicate"}));

TEST(CliParser, TellsACommandFromAFileForTheWindows)
{
    EXPECT_TRUE(CliParser::IsCommandLine({QStringLiteral("build")}));
    EXPECT_TRUE(CliParser::IsCommandLine({QStringLiteral("--help")}));
    // A near miss of a command name still counts as a command line, so it is refused by name
    // rather than treated as a file.
    EXPECT_TRUE(CliParser::IsCommandLine({QStringLiteral("biuld")}));
    EXPECT_FALSE(CliParser::IsCommandLine({QStringLiteral("App.dpr")}));
    EXPECT_FALSE(CliParser::IsCommandLine({QStringLiteral("/home/u/Group.nbgroup")}));
    // An empty argument list is not a command line.
    EXPECT_FALSE(CliParser::IsCommandLine({}));
}

TEST(ConsoleOutput, ColoursProblemLinesAsTheLogDoes)
{
    LogColours colours;
    // The stored value has red in its low byte, which the 24-bit foreground sequence writes out as
    // 255;0;0.
    colours.SetPlatformColour(LogLineKind::Error, 0x0000FF); // red, as the settings store it
    EXPECT_EQ(ConsoleOutput::ColourSequence(LogEntry{QStringLiteral("x"), LogLineKind::Error, false, std::nullopt}, colours),
              QByteArray("\x1b[38;2;255;0;0m"));
    // A default line with no problem attached gets no escape sequence at all.
    EXPECT_TRUE(ConsoleOutput::ColourSequence(LogEntry{QStringLiteral("x"), LogLineKind::Default, false, std::nullopt}, colours)
                    .isEmpty());
    BuildProblem hint;
    hint.ProblemKind = BuildProblem::Kind::Hint;
    // A hint problem gets the standard cyan sequence even though its line kind is Default, so the
    // problem's kind decides the colour.
    EXPECT_EQ(ConsoleOutput::ColourSequence(LogEntry{QStringLiteral("x"), LogLineKind::Default, false, hint}, colours),
              QByteArray("\x1b[36m"));
}

} // namespace
