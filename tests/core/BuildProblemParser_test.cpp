/*
 * Feeds single compiler output lines to BuildProblemParser::Parse and compares each result with an
 * expected BuildProblem, or with nullopt when the line is not a problem. The table covers the form
 * "file(line) Kind: code message" and the bracketed form "[tool Kind] file(line): code message".
 * It also covers lines with no place or no message number, German and French kind words, and
 * near-misses that must be rejected. A PrintTo overload makes failures show kind, file, line, code
 * and message.
 */
#include "app/core/BuildProblemParser.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// Readable failure output; found by argument-dependent lookup.
static void PrintTo(const BuildProblem &p, std::ostream *os)
{
    *os << int(p.ProblemKind) << " " << p.File.toStdString() << "(" << p.Line << ") [" << p.Code.toStdString() << "] "
        << p.Message.toStdString();
}

namespace {

using Kind = BuildProblem::Kind;

// One output line and the problem it should yield, or nullopt when no problem should be found.
struct Case
{
    const char *line;
    std::optional<BuildProblem> expected;
};

BuildProblem P(Kind kind, const char *file, int line, const char *code, const char *message)
{
    return BuildProblem{kind, QString::fromUtf8(file), line, QString::fromUtf8(code), QString::fromUtf8(message)};
}

TEST(BuildProblemParser, RecognisesEveryFormAndLanguage)
{
    // A column after the line number, as in (3,14), is dropped. Brackets and blanks in a path stay
    // part of the file name, since only a place followed by a kind word counts. E20031 is too long
    // to be a code, so it stays in the message. An F number under an Error marker yields Fatal.
    // The rejected lines include a place with no kind word, a kind glued to the place, an empty
    // column, the unknown bracket kind Note, and an empty line.
    const Case cases[] = {
        // The command-line compilers.
        {"Unit1.pas(25) Error: E2003 Undeclared identifier: 'x'",
         P(Kind::Error, "Unit1.pas", 25, "E2003", "Undeclared identifier: 'x'")},
        {"Unit1.pas(10) Hint: H2164 Variable 'i' is declared but never used in 'TForm1.Go'",
         P(Kind::Hint, "Unit1.pas", 10, "H2164", "Variable 'i' is declared but never used in 'TForm1.Go'")},
        {"Unit1.pas(7) Warning: W1000 Symbol 'Foo' is deprecated",
         P(Kind::Warning, "Unit1.pas", 7, "W1000", "Symbol 'Foo' is deprecated")},
        {"Fatal: F2084 Internal Error: URW1147", P(Kind::Fatal, "", 0, "F2084", "Internal Error: URW1147")},
        {"Project1.dpr(5) Fatal: F1026 File not found: 'Missing.dcu'",
         P(Kind::Fatal, "Project1.dpr", 5, "F1026", "File not found: 'Missing.dcu'")},
        {"C:\\My Projects (2)\\Unit1.pas(3,14) Error: E2029 ';' expected but '.' found",
         P(Kind::Error, "C:\\My Projects (2)\\Unit1.pas", 3, "E2029", "';' expected but '.' found")},
        // Blanks before the place; a place that no marker follows belongs to the file name.
        {"  Unit1.pas(3) Error: E2003 x", P(Kind::Error, "Unit1.pas", 3, "E2003", "x")},
        {"C:\\A (1) B\\Unit1.pas(7) Warning: W1000 y", P(Kind::Warning, "C:\\A (1) B\\Unit1.pas", 7, "W1000", "y")},
        // A message number is a word of its own.
        {"Error: E20031 too long", P(Kind::Error, "", 0, "", "E20031 too long")},
        // Delphi 7 prints no message numbers.
        {"Unit1.pas(12) Warning: Return value of function 'F' might be undefined",
         P(Kind::Warning, "Unit1.pas", 12, "", "Return value of function 'F' might be undefined")},
        {"Fatal: Could not compile used unit 'Unit1.pas'", P(Kind::Fatal, "", 0, "", "Could not compile used unit 'Unit1.pas'")},
        // The IDE's and msbuild's form.
        {"[DCC Error] Unit1.pas(25): E2003 Undeclared identifier: 'x'",
         P(Kind::Error, "Unit1.pas", 25, "E2003", "Undeclared identifier: 'x'")},
        {"[DCC Fatal Error] Project1.dpr(9): F1026 File not found: 'X.dcu'",
         P(Kind::Fatal, "Project1.dpr", 9, "F1026", "File not found: 'X.dcu'")},
        {"[dcc32 Hint] Unit2.pas(40): H2077 Value assigned to 'n' never used",
         P(Kind::Hint, "Unit2.pas", 40, "H2077", "Value assigned to 'n' never used")},
        {"[DCC Error] E2202 Required package 'rtl' not found", P(Kind::Error, "", 0, "E2202", "Required package 'rtl' not found")},
        // German.
        {"Unit1.pas(25) Fehler: E2003 Undeklarierter Bezeichner: 'x'",
         P(Kind::Error, "Unit1.pas", 25, "E2003", "Undeklarierter Bezeichner: 'x'")},
        {"Unit1.pas(8) Warnung: W1036 Variable 'a' ist möglicherweise nicht initialisiert worden",
         P(Kind::Warning, "Unit1.pas", 8, "W1036", "Variable 'a' ist möglicherweise nicht initialisiert worden")},
        {"Unit1.pas(9) Hinweis: H2164 Variable 'b' wurde deklariert, aber in 'Go' nicht verwendet",
         P(Kind::Hint, "Unit1.pas", 9, "H2164", "Variable 'b' wurde deklariert, aber in 'Go' nicht verwendet")},
        {"Schwerwiegend: F1026 Datei nicht gefunden: 'X.dcu'", P(Kind::Fatal, "", 0, "F1026", "Datei nicht gefunden: 'X.dcu'")},
        {"[DCC Schwerwiegender Fehler] Project1.dpr(3): F1026 Datei nicht gefunden: 'X.dcu'",
         P(Kind::Fatal, "Project1.dpr", 3, "F1026", "Datei nicht gefunden: 'X.dcu'")},
        // French.
        {"Unit1.pas(25) Erreur: E2003 Identificateur non déclaré : 'x'",
         P(Kind::Error, "Unit1.pas", 25, "E2003", "Identificateur non déclaré : 'x'")},
        {"Unit1.pas(4) Avertissement: W1000 Le symbole 'F' est déconseillé",
         P(Kind::Warning, "Unit1.pas", 4, "W1000", "Le symbole 'F' est déconseillé")},
        {"Unit1.pas(5) Conseil: H2164 La variable 'i' est déclarée mais jamais utilisée",
         P(Kind::Hint, "Unit1.pas", 5, "H2164", "La variable 'i' est déclarée mais jamais utilisée")},
        {"Fatale: F1026 Fichier non trouvé : 'X.dcu'", P(Kind::Fatal, "", 0, "F1026", "Fichier non trouvé : 'X.dcu'")},
        {"[DCC Erreur fatale] Project1.dpr(3): F1026 Fichier non trouvé : 'X.dcu'",
         P(Kind::Fatal, "Project1.dpr", 3, "F1026", "Fichier non trouvé : 'X.dcu'")},
        // The number decides over a marker that says less.
        {"[DCC Error] Project1.dpr(1): F2613 Unit 'Foo' not found.", P(Kind::Fatal, "Project1.dpr", 1, "F2613", "Unit 'Foo' not found.")},

        // Not problems.
        {"Embarcadero Delphi for Win32 compiler version 23.0", std::nullopt},
        {"Copyright (c) 1983,2011 Embarcadero Technologies, Inc.", std::nullopt},
        {"Borland Delphi Version 15.0", std::nullopt},
        {"Unit1.pas(42)", std::nullopt},
        {"ErrorUtils.pas(3)", std::nullopt},
        {"C:\\Proj\\Errors\\Fatal.pas(120)", std::nullopt},
        {"1234 lines, 0.45 seconds, 12345 bytes code, 1234 bytes data.", std::nullopt},
        {"Linker: done", std::nullopt},
        {"", std::nullopt},
        {"[DCC Note] Unit1.pas(1): something", std::nullopt},
        {"Unit1.pas(3)Error: no blank after the place", std::nullopt},
        {"Unit1.pas(3,) Error: a column without digits", std::nullopt},
    };
    // Each line is parsed on its own, and the streamed line names the case that failed.
    for (const Case &c : cases)
        EXPECT_EQ(BuildProblemParser::Parse(QString::fromUtf8(c.line)), c.expected) << c.line;
}

} // namespace
