/*
 * Tests for BuildProblemsModel, which takes log entries carrying BuildProblemParser results and
 * turns the ones parsed as problems into table rows. The model keeps a count for each kind and
 * emits countsChanged once per AddEntries batch. It builds a summary line and fills the kind,
 * file, line and message columns. Through a prefix mapper, HostFile finds each row's file in the
 * project folder or the search path that was set when that row was added.
 */
#include "app/core/BuildProblemsModel.h"

#include "app/core/BuildProblemParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"

#include <gtest/gtest.h>

namespace {

// Builds the entry the way the log delivers it, with default kind and the parser's result, so the
// model sees the same parsed data as with real compiler output.
LogEntry entry(const QString &line)
{
    return LogEntry{line, LogLineKind::Default, false, BuildProblemParser::Parse(line)};
}

TEST(BuildProblemsModelTest, CountsEveryKindAndListsOnlyProblems)
{
    BuildProblemsModel model;
    int changes = 0;
    QObject::connect(&model, &BuildProblemsModel::countsChanged, [&] { ++changes; });
    // Seven lines go in, but the banner, the bare place and the statistics line parse as no
    // problem, so only 4 rows result; the German "Warnung" still counts as a warning.
    model.AddEntries({entry(QStringLiteral("Borland Delphi Version 15.0")), entry(QStringLiteral("Unit1.pas(42)")),
                      entry(QStringLiteral("Unit1.pas(25) Error: E2003 Undeclared identifier: 'x'")),
                      entry(QStringLiteral("Unit1.pas(3) Hint: H2164 Variable 'i' is declared but never used")),
                      entry(QStringLiteral("Unit2.pas(9) Warnung: W1000 Symbol 'X' ist veraltet")),
                      entry(QStringLiteral("Fatal: F2084 Internal Error: AV0041")),
                      entry(QStringLiteral("120 lines, 0.10 seconds, 1000 bytes code, 100 bytes data."))});
    EXPECT_EQ(model.rowCount(), 4);
    // The whole batch raises a single countsChanged, not one per row.
    EXPECT_EQ(changes, 1);
    using Kind = BuildProblem::Kind;
    EXPECT_EQ(model.Count(Kind::Error), 1);
    EXPECT_EQ(model.Count(Kind::Hint), 1);
    EXPECT_EQ(model.Count(Kind::Warning), 1);
    EXPECT_EQ(model.Count(Kind::Fatal), 1);
    // The summary lists fatal, error, warning, hint in that fixed order, whatever order the
    // problems arrived in.
    EXPECT_EQ(model.Summary(), QStringLiteral(u"致命错误: 1   错误: 1   警告: 1   提示: 1"));
    // Rows keep arrival order, so row 0 is the E2003 line; its message column drops the place and
    // the "Error:" word.
    EXPECT_EQ(model.index(0, BuildProblemsModel::KindColumn).data().toString(), QStringLiteral(u"错误"));
    EXPECT_EQ(model.index(0, BuildProblemsModel::FileColumn).data().toString(), QStringLiteral("Unit1.pas"));
    EXPECT_EQ(model.index(0, BuildProblemsModel::LineColumn).data().toInt(), 25);
    EXPECT_EQ(model.index(0, BuildProblemsModel::MessageColumn).data().toString(),
              QStringLiteral("E2003 Undeclared identifier: 'x'"));
    // A fatal error stays fatal although its text says "Error"; without a place it has no line.
    EXPECT_EQ(model.index(3, BuildProblemsModel::KindColumn).data().toString(), QStringLiteral(u"致命错误"));
    // An invalid QVariant rather than 0 marks a missing line number.
    EXPECT_FALSE(model.index(3, BuildProblemsModel::LineColumn).data().isValid());

    // Clear drops rows and resets every count.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Count(Kind::Error), 0);
}

TEST(BuildProblemsModelTest, FindsAFileWhereItsProjectWasCompiled)
{
    TestPrefix prefix;
    // Main.pas exists in two folders, so the lookup has to prefer the project folder.
    prefix.writeFile(QStringLiteral("C:\\App\\Main.pas"), "unit Main;");
    prefix.writeFile(QStringLiteral("D:\\Lib\\Shared.pas"), "unit Shared;");
    prefix.writeFile(QStringLiteral("C:\\Other\\Main.pas"), "unit Main;");
    BuildProblemsModel model(prefix.mapper());
    // C:\Missing does not exist, so Shared.pas is found by falling through to D:\Lib.
    model.SetProject(QStringLiteral("C:\\App\\"), {QStringLiteral("C:\\Missing"), QStringLiteral("D:\\Lib")});
    model.AddEntries({entry(QStringLiteral("Main.pas(1) Error: E2003 x")), entry(QStringLiteral("Shared.pas(2) Error: E2003 y")),
                      entry(QStringLiteral("C:\\Other\\Main.pas(3) Warning: W1000 z")),
                      entry(QStringLiteral("Gone.pas(4) Error: E2003 w")), entry(QStringLiteral("Fatal: F1026 File not found"))});
    // Rows of a later project look in that project's folder.
    model.SetProject(QStringLiteral("C:\\Other\\"), {});
    model.AddEntries({entry(QStringLiteral("Main.pas(5) Hint: H2164 v"))});

    // Rows 0 to 4 come from the first batch and row 5 from the second. Unknown Gone.pas, the
    // placeless fatal and an index past the end all give an empty string; row 2's absolute path is
    // taken as written.
    EXPECT_EQ(model.HostFile(0), prefix.host(QStringLiteral("C:\\App\\Main.pas")));
    EXPECT_EQ(model.HostFile(1), prefix.host(QStringLiteral("D:\\Lib\\Shared.pas")));
    EXPECT_EQ(model.HostFile(2), prefix.host(QStringLiteral("C:\\Other\\Main.pas")));
    EXPECT_EQ(model.HostFile(3), QString());
    EXPECT_EQ(model.HostFile(4), QString());
    // Row 5 resolves under C:\Other while row 0 still uses C:\App, because the folder is fixed
    // when a row is added.
    EXPECT_EQ(model.HostFile(5), prefix.host(QStringLiteral("C:\\Other\\Main.pas")));
    EXPECT_EQ(model.HostFile(99), QString());
}

} // namespace
