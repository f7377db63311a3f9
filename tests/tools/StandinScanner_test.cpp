/*
 * Tests DelphiSourceScanner, which is built from a list of defined symbols and a compiler version
 * and whose scan turns source text into a Result. The parameterised suite checks the unit
 * references found in uses, contains and requires clauses, and the numbered problems raised for
 * malformed clauses, strings and conditionals. referencesOf and problemsOf flatten the Result into
 * strings for comparison. Two more tests check the heading, description, console flag and line
 * counts, and the {zemblar:...} test directives.
 */
#include "tools/standin/DelphiSourceScanner.h"

#include <QStringList>

#include <gtest/gtest.h>

// Readable failure messages for lists of texts.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace {

using Scanner = DelphiSourceScanner;

// "uses:Name", "contains:Name@file", "requires:Name" in the order they were found.
QStringList referencesOf(const Scanner::Result &result)
{
    // Builds strings of the form "clause:Name", with "@file" added when the reference has an in
    // clause.
    QStringList out;
    for (const auto &r : result.references) {
        // Indexed by the clause enum's integer value, so this order must match the enum's order.
        static const char *const clauses[] = {"uses", "contains", "requires"};
        QString text = QLatin1String(clauses[int(r.clause)]) + QLatin1Char(':') + r.name;
        if (r.hasInFile)
            text += QLatin1Char('@') + r.inFile;
        out.append(text);
    }
    return out;
}

QStringList problemsOf(const Scanner::Result &result)
{
    QStringList out;
    for (const auto &p : result.problems)
        out.append(QStringLiteral("%1(%2) %3").arg(p.code).arg(p.line).arg(p.text));
    return out;
}

struct ClauseCase
{
    const char *name;
    // A UTF-16 literal, so sources with non-ASCII text need no encoding step.
    const char16_t *source;
    QStringList references;
    QStringList problems;
};

// Makes gtest show a failing case by its name instead of dumping the struct.
void PrintTo(const ClauseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScannerClauseTest : public testing::TestWithParam<ClauseCase>
{
};

TEST_P(ScannerClauseTest, FindsTheNamedUnits)
{
    const ClauseCase &c = GetParam();
    // WIN32 and RELEASE are defined, in mixed case, at compiler version 23.0. The conditionals
    // case relies on these values.
    const Scanner::Result result = Scanner({QStringLiteral("win32"), QStringLiteral("Release")}, 23.0).scan(QString::fromUtf16(c.source));
    EXPECT_EQ(referencesOf(result), c.references);
    EXPECT_EQ(problemsOf(result), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ScannerClauseTest,
    testing::Values(
        ClauseCase{"plainList", u"program P;\nuses A, B,C;\nbegin end.", {"uses:A", "uses:B", "uses:C"}, {}},
        ClauseCase{"commentsHideNames",
                   u"program P;\nuses { X, } A, (* Y, *) B, // Z,\n  C {Form1};\nbegin end.",
                   {"uses:A", "uses:B", "uses:C"},
                   {}},
        ClauseCase{"commentMarksInsideOtherComments",
                   u"program P;\n{ (* }\nuses A; // }\n(* { *)\nbegin end.",
                   {"uses:A"},
                   {}},
        ClauseCase{"inClausesWithQuotesAndForms",
                   u"program P;\nuses\n  Unit1 in 'src\\Unit1.pas' {Form1},\n  Odd in 'it''s\\Odd.pas';\nbegin end.",
                   {"uses:Unit1@src\\Unit1.pas", "uses:Odd@it's\\Odd.pas"},
                   {}},
        ClauseCase{"dottedAndEscapedNames", u"program P;\nuses Vcl.Forms, System . SysUtils, &Type;\nbegin end.",
                   {"uses:Vcl.Forms", "uses:System.SysUtils", "uses:Type"}, {}},
        ClauseCase{"keywordInStringIsText", u"program P;\nuses A;\nbegin\n  S := 'uses X, Y;';\nend.", {"uses:A"}, {}},
        ClauseCase{"unitHasTwoUsesClauses",
                   u"unit U;\ninterface\nuses A;\nimplementation\nuses B;\nfunction Contains: Boolean;\nend.",
                   {"uses:A", "uses:B"},
                   {}},
        ClauseCase{"packageClauses",
                   u"package P;\n{$R *.res}\nrequires\n  rtl, vcl;\ncontains\n  U1 in 'U1.pas', U2;\nend.",
                   {"requires:rtl", "requires:vcl", "contains:U1@U1.pas", "contains:U2"},
                   {}},
        ClauseCase{"requiresIsOnlyAKeywordInPackages", u"unit U;\ninterface\nimplementation\nvar requires: Integer;\nend.", {}, {}},
        ClauseCase{"conditionals",
                   u"program P;\nuses\n{$IFDEF WIN32} A, {$ELSE} B, {$ENDIF}\n{$IFNDEF RELEASE} C, {$ENDIF}\n"
                   u"{$IFDEF NOPE} {$IFDEF WIN32} D, {$ENDIF} {$ELSE} E, {$ENDIF}\n"
                   u"{$DEFINE MINE} {$IFDEF mine} F, {$ENDIF} {$UNDEF MINE} {$IFDEF MINE} G, {$ENDIF}\n"
                   u"{$IF Defined(WIN32) and (CompilerVersion >= 23)} H, {$ELSEIF True} I, {$IFEND}\n"
                   u"{$IF CompilerVersion < 15} J, {$ELSEIF not Defined(NOPE)} K, {$ELSE} L, {$IFEND}\n"
                   u"{$IF SomethingUnknown(1)} M, {$IFEND}\n"
                   u"Z;\nbegin end.",
                   {"uses:A", "uses:E", "uses:F", "uses:H", "uses:K", "uses:M", "uses:Z"},
                   {}},
        ClauseCase{"textAfterEndIsIgnored", u"program P;\nuses A;\nbegin end.\nuses B; 'open\n{ open", {"uses:A"}, {}},
        ClauseCase{"missingComma", u"program P;\nuses A B, C;\nbegin end.", {}, {"E2029(2) ',' or ';' expected but identifier 'B' found"}},
        ClauseCase{"nameExpected", u"program P;\nuses A, 'x';\nbegin end.", {"uses:A"}, {"E2029(2) Identifier expected but string constant found"}},
        ClauseCase{"inNeedsAString", u"program P;\nuses A in B;\nbegin end.", {}, {"E2029(2) String constant expected but identifier 'B' found"}},
        ClauseCase{"clauseCutByEndOfFile", u"program P;\nuses A,", {"uses:A"}, {"E2029(2) Identifier expected but end of file found"}},
        ClauseCase{"unterminatedString", u"program P;\nuses A;\nbegin\n  S := 'abc;\nend.", {"uses:A"}, {"E2052(4) Unterminated string"}},
        ClauseCase{"unterminatedConditional", u"program P;\n{$IFDEF X}\nuses A;\n", {}, {"E2280(2) Unterminated conditional directive"}}),
    [](const testing::TestParamInfo<ClauseCase> &info) { return std::string(info.param.name); });

TEST(ScannerTest, ReadsHeadingDescriptionAndLines)
{
    const Scanner::Result package = Scanner({}, 15.0).scan(QStringLiteral(
        "package Core.Tools;\r\n{$DESCRIPTION 'It''s '#$263A' mine'}\r\n{$APPTYPE CONSOLE}\r\nrequires rtl;\r\n\r\nend.\r\n\r\n"));
    EXPECT_EQ(package.kind, Scanner::FileKind::Package);
    EXPECT_EQ(package.name, QStringLiteral("Core.Tools"));
    EXPECT_TRUE(package.hasDescription);
    EXPECT_EQ(package.description, QStringLiteral(u"It's ☺ mine"));
    EXPECT_TRUE(package.console);
    EXPECT_EQ(package.lineCount, 7);
    EXPECT_EQ(package.endLine, 6);

    // {$D text} is the short form; {$D+} switches debug information.
    const Scanner::Result program = Scanner({}, 23.0).scan(QStringLiteral("program P; {$D+} {$D 'short'}\nbegin\nend"));
    EXPECT_EQ(program.kind, Scanner::FileKind::Program);
    EXPECT_EQ(program.description, QStringLiteral("short"));
    EXPECT_FALSE(program.console);
    EXPECT_EQ(program.lineCount, 3);
    // The text ends in "end" without a dot, so endLine falls back to the last line.
    EXPECT_EQ(program.endLine, 3); // no "end." to stop at

    const Scanner::Result empty = Scanner({}, 23.0).scan(QString());
    EXPECT_EQ(empty.kind, Scanner::FileKind::Unknown);
    EXPECT_FALSE(empty.hasDescription);
    EXPECT_EQ(empty.lineCount, 0);
}

TEST(ScannerTest, ReadsTestDirectives)
{
    using Kind = Scanner::TestDirective::Kind;
    // The "zemblar:" prefix matches in any case. Directives in an inactive conditional or inside a
    // // comment are not read.
    const Scanner::Result result = Scanner({}, 23.0).scan(QStringLiteral(
        "unit U;\n"
        "{zemblar:warning Something odd}\n"
        "{ZEMBLAR:Error E2003 Undeclared identifier: 'x'} {zemblar:hint H2077 Value never used}\n"
        "{zemblar:fatal Stop here}\n"
        "{zemblar:lines 500000} {zemblar:delay 200}\n"
        "{zemblar:stderr to the error stream} {zemblar:crash}\n"
        "{$IFDEF NOPE}{zemblar:error hidden}{$ENDIF} // {zemblar:error in a line comment}\n"
        "{zemblar:lines many} {zemblar:explode}\n"
        "end."));
    struct Expected
    {
        Kind kind;
        const char *code;
        const char *text;
        qint64 count;
        int line;
    } expected[] = {
        {Kind::Warning, "W1000", "Something odd", 0, 2},
        {Kind::Error, "E2003", "Undeclared identifier: 'x'", 0, 3},
        {Kind::Hint, "H2077", "Value never used", 0, 3},
        {Kind::Fatal, "F2063", "Stop here", 0, 4},
        {Kind::Lines, "", "500000", 500000, 5},
        {Kind::Delay, "", "200", 200, 5},
        {Kind::Stderr, "", "to the error stream", 0, 6},
        {Kind::Crash, "", "", 0, 6},
    };
    ASSERT_EQ(result.directives.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto &d = result.directives.at(qsizetype(i));
        EXPECT_EQ(d.kind, expected[i].kind);
        EXPECT_EQ(d.code, QLatin1String(expected[i].code));
        EXPECT_EQ(d.text, QLatin1String(expected[i].text));
        EXPECT_EQ(d.count, expected[i].count);
        EXPECT_EQ(d.line, expected[i].line);
    }
    // A non-numeric count or an unknown directive name is not kept as a directive. It becomes an
    // E1030 problem on its own line instead.
    EXPECT_EQ(problemsOf(result), QStringList({"E1030(8) Invalid compiler directive: 'zemblar:lines many'",
                                               "E1030(8) Invalid compiler directive: 'zemblar:explode'"}));
}

} // namespace
