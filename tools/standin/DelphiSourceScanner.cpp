/*
 * Scans Pascal source for what a build needs: the file kind and name, the unit references in uses,
 * contains and requires clauses, the description, the console flag and test directives. step()
 * lexes one item at a time. Comments carry compiler directives ({$...}) and test directives
 * ({zemblar:...}). A stack of Conditional records decides whether each token is active. Only
 * active tokens reach feed(), a state machine driven by Mode that records references and stops at
 * "end.". Errors are collected as problems with a code, text, line and offset, and scanning goes
 * on after them.
 */
#include "DelphiSourceScanner.h"

#include "tools/standin/ConditionalExpression.h"

#include <QRegularExpression>

#include <optional>

namespace {

using Result = DelphiSourceScanner::Result;
using Clause = DelphiSourceScanner::Clause;
using FileKind = DelphiSourceScanner::FileKind;
using TestDirective = DelphiSourceScanner::TestDirective;

enum class TokenKind { Identifier, String, Number, Symbol, EndOfFile };

struct Token
{
    TokenKind kind;
    QString text;
    int line;
    qsizetype offset;

    // Only identifiers can match, so the string 'uses' is never taken as a keyword.
    bool is(const char *word) const
    {
        return kind == TokenKind::Identifier && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char c) const { return kind == TokenKind::Symbol && text == QLatin1Char(c); }

    // How the compiler names a token it did not expect.
    QString description() const
    {
        switch (kind) {
        case TokenKind::Identifier:
            return QStringLiteral("identifier '%1'").arg(text);
        case TokenKind::String:
            return QStringLiteral("string constant");
        case TokenKind::Number:
            return QStringLiteral("number");
        case TokenKind::EndOfFile:
            return QStringLiteral("end of file");
        case TokenKind::Symbol:
            break;
        }
        // Symbols fall through to here and are named in quotes, for example "';'".
        return QStringLiteral("'%1'").arg(text);
    }
};

// One open {$IF...}: whether code around it counts, whether a branch was taken,
// and whether the current branch counts.
struct Conditional
{
    // Recorded at push time, so a later ELSE cannot turn on code inside an inactive outer branch.
    bool parentActive;
    // Becomes true once any branch's condition has held. After that, later ELSEIF and ELSE
    // branches stay off.
    bool taken;
    bool active;
    int line;
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isHexDigit(QChar c)
{
    // Hex letters are accepted in either case.
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

class Scan
{
public:
    Scan(const QString &source, const QSet<QString> &defines, double version)
        : m_text(source), m_defines(defines), m_version(version)
    {
    }

    Result run()
    {
        countLines();
        // m_done is set when "end." is seen. The rest of the file is then not lexed.
        while (!m_done && m_pos < m_text.size())
            step();
        // Feeding end of file lets an open list report "... expected but end of file found". This
        // bypasses token(), so it is fed even inside an inactive branch.
        if (!m_done)
            feed(Token{TokenKind::EndOfFile, QString(), m_line, m_text.size()});
        // Reported at the line of the outermost conditional that was never closed.
        if (!m_conditionals.isEmpty())
            problem(QStringLiteral("E2280"), QStringLiteral("Unterminated conditional directive"),
                    m_conditionals.first().line, m_text.size());
        // When no "end." was found, endLine is the last line. An empty file gives 1.
        if (m_result.endLine == 0)
            m_result.endLine = qMax(m_result.lineCount, 1);
        return m_result;
    }

private:
    enum class Mode { Header, HeaderName, Body, AfterEnd, ListName, ListDot, ListAfterName, ListInString, ListAfterIn, SkipToSemicolon };

    // Returns a null QChar past the end. It matches no test, so lookahead past the end finds
    // nothing.
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }
    bool active() const { return m_conditionals.isEmpty() || m_conditionals.last().active; }

    void countLines()
    {
        // Counts a final line that has no newline: "a\nb" gives 2, "a\nb\n" gives 2, "" gives 0.
        m_result.lineCount = int(m_text.count(QLatin1Char('\n')));
        if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')))
            ++m_result.lineCount;
    }

    // --- lexing ---------------------------------------------------------------

    void step()
    {
        const QChar c = at(m_pos);
        const int line = m_line;
        const qsizetype start = m_pos;
        // Line numbers advance only here and in comment(). Code strings stop at a line end, so
        // they never span lines.
        if (c == QLatin1Char('\n')) {
            ++m_line;
            ++m_pos;
        } else if (c.isSpace()) {
            ++m_pos;
        } else if (c == QLatin1Char('{')) {
            comment(start + 1, QStringLiteral("}"), line);
        } else if (c == QLatin1Char('(') && at(m_pos + 1) == QLatin1Char('*')) {
            comment(start + 2, QStringLiteral("*)"), line);
        } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('/')) {
            // Stops before the '\n', so the next step counts that line.
            while (m_pos < m_text.size() && at(m_pos) != QLatin1Char('\n'))
                ++m_pos;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            const QString value = codeString();
            token(TokenKind::String, value, line, start);
        } else if (isIdentifierStart(c) || (c == QLatin1Char('&') && isIdentifierStart(at(m_pos + 1)))) {
            if (c == QLatin1Char('&'))
                ++m_pos; // "&name" is a name even when it is a reserved word
            const qsizetype first = m_pos;
            while (isIdentifierChar(at(m_pos)))
                ++m_pos;
            // The token text leaves out '&', but its offset points at the '&'.
            token(TokenKind::Identifier, m_text.mid(first, m_pos - first), line, start);
        } else if (c.isDigit() || (c == QLatin1Char('$') && isHexDigit(at(m_pos + 1)))) {
            ++m_pos;
            // Identifier characters continue a number, so "$FF" and "1e5" are single tokens. A dot
            // continues it only before a digit, so "1..2" stays 1, '.', '.', 2.
            while (isIdentifierChar(at(m_pos)) || (at(m_pos) == QLatin1Char('.') && at(m_pos + 1).isDigit()))
                ++m_pos;
            token(TokenKind::Number, m_text.mid(start, m_pos - start), line, start);
        } else {
            ++m_pos;
            // Any other character is a one-character symbol. ":=" is two tokens.
            token(TokenKind::Symbol, QString(c), line, start);
        }
    }

    void token(TokenKind kind, const QString &text, int line, qsizetype offset)
    {
        // Tokens in inactive branches are dropped. Directives in comments are still processed
        // through comment().
        if (active())
            feed(Token{kind, text, line, offset});
    }

    // A comment from `contentStart` to `close`; one left open runs to the end of the file.
    void comment(qsizetype contentStart, const QString &close, int line)
    {
        // The first closing sequence ends the comment, so "{ { }" is closed by that first '}'.
        qsizetype end = m_text.indexOf(close, contentStart);
        if (end < 0)
            end = m_text.size();
        const QString content = m_text.mid(contentStart, end - contentStart);
        // m_pos still points at the comment's opening character here, so directive problems are
        // reported at the comment's start.
        const qsizetype offset = m_pos;
        m_line += int(content.count(QLatin1Char('\n')));
        // qMin keeps an unterminated comment from moving past the end.
        m_pos = qMin(end + close.size(), m_text.size());
        // Compiler directives are handled even in inactive code, so nested conditionals keep the
        // stack in step. Test directives count only when active.
        if (content.startsWith(QLatin1Char('$')))
            compilerDirective(content.mid(1), line, offset);
        else if (content.startsWith(QLatin1String("zemblar:"), Qt::CaseInsensitive) && active())
            testDirective(content.mid(8), line, offset);
    }

    // A string in code: quoted parts ('' is a quote) and #nn / #$hh characters.
    QString codeString()
    {
        QString value;
        for (;;) {
            const QChar c = at(m_pos);
            if (c == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    // An unterminated string is reported only in active code. The part read so far
                    // is still returned.
                    if (m_pos >= m_text.size() || at(m_pos) == QLatin1Char('\n') || at(m_pos) == QLatin1Char('\r')) {
                        if (active())
                            problem(QStringLiteral("E2052"), QStringLiteral("Unterminated string"), m_line, m_pos);
                        return value;
                    }
                    const QChar s = at(m_pos++);
                    if (s != QLatin1Char('\'')) {
                        value.append(s);
                    } else if (at(m_pos) == QLatin1Char('\'')) {
                        value.append(s);
                        ++m_pos;
                    } else {
                        break;
                    }
                }
            } else if (c == QLatin1Char('#')) {
                const bool hex = at(m_pos + 1) == QLatin1Char('$');
                const qsizetype first = m_pos + (hex ? 2 : 1);
                qsizetype end = first;
                while (hex ? isHexDigit(at(end)) : at(end).isDigit())
                    ++end;
                if (end == first)
                    return value;
                // The code is cut to 16 bits by char16_t. For example, 'a'#13#10'b' gives a, CR,
                // LF, b.
                value.append(QChar(char16_t(m_text.mid(first, end - first).toUInt(nullptr, hex ? 16 : 10))));
                m_pos = end;
            } else {
                // Any other character ends the string, so 'a' 'b' with a space between them is two
                // string tokens.
                return value;
            }
        }
    }

    // --- directives -------------------------------------------------------------

    void compilerDirective(const QString &body, int line, qsizetype offset)
    {
        // The directive name is the leading identifier characters, upper-cased: "{$ifdef debug}"
        // gives IFDEF.
        qsizetype nameEnd = 0;
        while (nameEnd < body.size() && isIdentifierChar(body.at(nameEnd)))
            ++nameEnd;
        const QString name = body.left(nameEnd).toUpper();
        const QString rest = body.mid(nameEnd).trimmed();
        // The first word is the argument up to its first non-identifier character, upper-cased:
        // "{$DEFINE Foo bar}" gives FOO.
        const QString firstWord = rest.section(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), 0, 0).toUpper();

        // The conditionals come before the active() check. Nesting must be tracked inside inactive
        // code as well.
        if (name == QLatin1String("IFDEF") || name == QLatin1String("IFNDEF")) {
            const bool defined = m_defines.contains(firstWord);
            push(name == QLatin1String("IFDEF") ? defined : !defined, line);
        } else if (name == QLatin1String("IF")) {
            push(ConditionalExpression::evaluate(rest, m_defines, m_version), line);
        } else if (name == QLatin1String("IFOPT")) {
            push(true, line); // switch states are not tracked
        } else if (name == QLatin1String("ELSEIF")) {
            elseBranch(ConditionalExpression::evaluate(rest, m_defines, m_version));
        } else if (name == QLatin1String("ELSE")) {
            elseBranch(true);
        } else if (name == QLatin1String("ENDIF") || name == QLatin1String("IFEND")) {
            // A stray ENDIF with no open conditional is ignored.
            if (!m_conditionals.isEmpty())
                m_conditionals.removeLast();
        } else if (!active()) {
            // Every directive below takes effect only in active code.
            return;
        } else if (name == QLatin1String("DEFINE") && !firstWord.isEmpty()) {
            m_defines.insert(firstWord);
        } else if (name == QLatin1String("UNDEF")) {
            m_defines.remove(firstWord);
        } else if (name == QLatin1String("DESCRIPTION") || (name == QLatin1String("D") && rest.startsWith(QLatin1Char('\'')))) {
            description(rest, line, offset);
        } else if (name == QLatin1String("APPTYPE")) {
            // Any APPTYPE other than CONSOLE clears the flag. The last APPTYPE wins.
            m_result.console = firstWord == QLatin1String("CONSOLE");
        }
    }

    void description(const QString &rest, int line, qsizetype offset)
    {
        // Same rules as a string in code, without the end of the line to stop at.
        Scan literal(rest, {}, m_version);
        if (!rest.startsWith(QLatin1Char('\''))) {
            problem(QStringLiteral("E2026"), QStringLiteral("Constant expression expected"), line, offset);
            return;
        }
        // The string is read from the start of the argument, which the check above requires to be
        // a quote.
        m_result.description = literal.codeString();
        m_result.hasDescription = true;
        if (!literal.m_result.problems.isEmpty())
            problem(QStringLiteral("E2052"), QStringLiteral("Unterminated string"), line, offset);
    }

    void push(bool condition, int line)
    {
        const bool parent = active();
        // A branch is active only when it and every enclosing branch are active.
        m_conditionals.append(Conditional{parent, condition, parent && condition, line});
    }

    void elseBranch(bool condition)
    {
        if (m_conditionals.isEmpty())
            return;
        Conditional &c = m_conditionals.last();
        // For {$IF False}..{$ELSEIF True}..{$ELSE}, the ELSEIF branch is active. The ELSE branch
        // is not, because taken is already true.
        c.active = c.parentActive && !c.taken && condition;
        c.taken = c.taken || condition;
    }

    void testDirective(const QString &body, int line, qsizetype offset)
    {
        // Splits the body into a first word and the rest: "warning W1001 text" gives "warning" and
        // "W1001 text".
        static const QRegularExpression shape(QStringLiteral("^(\\w+)\\s*(.*)$"), QRegularExpression::DotMatchesEverythingOption);
        // An explicit code is a kind letter plus four digits, followed by the text.
        static const QRegularExpression numbered(QStringLiteral("^([HWEF]\\d{4})\\s+(.*)$"), QRegularExpression::DotMatchesEverythingOption);
        const auto match = shape.match(body.trimmed());
        const QString word = match.captured(1).toLower();
        const QString argument = match.captured(2).trimmed();
        using Kind = TestDirective::Kind;
        static const QHash<QString, Kind> kinds = {
            {QStringLiteral("hint"), Kind::Hint},     {QStringLiteral("warning"), Kind::Warning},
            {QStringLiteral("error"), Kind::Error},   {QStringLiteral("fatal"), Kind::Fatal},
            {QStringLiteral("lines"), Kind::Lines},   {QStringLiteral("mixed"), Kind::Mixed},
            {QStringLiteral("delay"), Kind::Delay},
            {QStringLiteral("stderr"), Kind::Stderr}, {QStringLiteral("crash"), Kind::Crash},
        };
        const auto kind = kinds.find(word);
        // An unknown word, or an empty body, is reported as E1030.
        if (kind == kinds.end()) {
            invalidDirective(body, line, offset);
            return;
        }
        TestDirective d{*kind, QString(), argument, 0, line, offset};
        if (*kind == Kind::Lines || *kind == Kind::Mixed || *kind == Kind::Delay) {
            bool ok = false;
            d.count = argument.toLongLong(&ok);
            if (!ok || d.count < 0) {
                invalidDirective(body, line, offset);
                return;
            }
        } else if (*kind == Kind::Hint || *kind == Kind::Warning || *kind == Kind::Error || *kind == Kind::Fatal) {
            const auto m = numbered.match(argument);
            // Without an explicit code, the default code for the kind is used and the whole
            // argument is the text.
            d.code = m.hasMatch() ? m.captured(1) : DelphiSourceScanner::defaultCode(*kind);
            d.text = m.hasMatch() ? m.captured(2).trimmed() : argument;
        }
        m_result.directives.append(d);
    }

    void invalidDirective(const QString &body, int line, qsizetype offset)
    {
        problem(QStringLiteral("E1030"), QStringLiteral("Invalid compiler directive: 'zemblar:%1'").arg(body.trimmed()), line, offset);
    }

    void problem(const QString &code, const QString &text, int line, qsizetype offset)
    {
        m_result.problems.append({code, text, line, offset});
    }

    // --- clauses ----------------------------------------------------------------

    void feed(const Token &t)
    {
        switch (m_mode) {
        case Mode::Header:
            header(t);
            break;
        case Mode::HeaderName:
            // Collects a dotted name such as "My.Unit". The first other token, usually ';', is
            // handed on to body().
            if (t.kind == TokenKind::Identifier || t.isSymbol('.')) {
                m_result.name += t.text;
                break;
            }
            m_mode = Mode::Body;
            body(t);
            break;
        case Mode::Body:
            body(t);
            break;
        case Mode::AfterEnd:
            // Only "end" followed by '.' ends the file. After "end;" scanning continues in the
            // body.
            if (t.isSymbol('.')) {
                m_result.endLine = m_endLine;
                m_done = true;
                break;
            }
            m_mode = Mode::Body;
            body(t);
            break;
        // Recovery after an error: tokens are skipped until a ';'.
        case Mode::SkipToSemicolon:
            if (t.isSymbol(';'))
                m_mode = Mode::Body;
            m_lastWasSemicolon = t.isSymbol(';');
            break;
        default:
            list(t);
            break;
        }
    }

    void header(const Token &t)
    {
        static const QHash<QString, FileKind> kinds = {{QStringLiteral("program"), FileKind::Program},
                                                       {QStringLiteral("library"), FileKind::Library},
                                                       {QStringLiteral("package"), FileKind::Package},
                                                       {QStringLiteral("unit"), FileKind::Unit}};
        // Only the first token can set the file kind. Otherwise the kind keeps its default and the
        // token goes to body().
        const auto kind = t.kind == TokenKind::Identifier ? kinds.find(t.text.toLower()) : kinds.end();
        if (kind != kinds.end()) {
            m_result.kind = *kind;
            m_mode = Mode::HeaderName;
            return;
        }
        m_mode = Mode::Body;
        body(t);
    }

    void body(const Token &t)
    {
        // In a package, contains and requires count only right after a ';', so other uses of those
        // words do not open a clause.
        const bool packageClause = m_result.kind == FileKind::Package && m_lastWasSemicolon;
        m_lastWasSemicolon = t.isSymbol(';');
        // "uses" opens a list wherever it appears in active code, in any kind of file.
        if (t.is("uses"))
            startList(Clause::Uses);
        else if (packageClause && t.is("contains"))
            startList(Clause::Contains);
        else if (packageClause && t.is("requires"))
            startList(Clause::Requires);
        else if (t.is("end")) {
            // The line is remembered. It becomes endLine only if a '.' follows.
            m_mode = Mode::AfterEnd;
            m_endLine = t.line;
        }
    }

    void startList(Clause clause)
    {
        m_clause = clause;
        m_mode = Mode::ListName;
    }

    void list(const Token &t)
    {
        switch (m_mode) {
        case Mode::ListName:
            if (t.kind != TokenKind::Identifier)
                return expected(QStringLiteral("Identifier"), t);
            // Starts a new reference. Its name may still grow through dots, and an "in" part may
            // follow.
            m_current = DelphiSourceScanner::UnitReference{m_clause, t.text, QString(), false, t.line, t.offset};
            m_mode = Mode::ListAfterName;
            return;
        case Mode::ListDot:
            if (t.kind != TokenKind::Identifier)
                return expected(QStringLiteral("Identifier"), t);
            m_current.name += QLatin1Char('.') + t.text;
            m_mode = Mode::ListAfterName;
            return;
        case Mode::ListAfterName:
            if (t.isSymbol('.')) {
                m_mode = Mode::ListDot;
                return;
            }
            // "uses Foo in 'Foo.pas'" names the unit's file explicitly.
            if (t.is("in")) {
                m_mode = Mode::ListInString;
                return;
            }
            return separator(t);
        case Mode::ListInString:
            if (t.kind != TokenKind::String)
                return expected(QStringLiteral("String constant"), t);
            m_current.inFile = t.text;
            m_current.hasInFile = true;
            m_mode = Mode::ListAfterIn;
            return;
        case Mode::ListAfterIn:
            return separator(t);
        default:
            return;
        }
    }

    void separator(const Token &t)
    {
        // A reference is stored only at ',' or ';'. A reference cut short by an error is dropped.
        if (!t.isSymbol(',') && !t.isSymbol(';'))
            return expected(QStringLiteral("',' or ';'"), t);
        m_result.references.append(m_current);
        m_mode = t.isSymbol(',') ? Mode::ListName : Mode::Body;
        m_lastWasSemicolon = t.isSymbol(';');
    }

    void expected(const QString &what, const Token &found)
    {
        problem(QStringLiteral("E2029"), QStringLiteral("%1 expected but %2 found").arg(what, found.description()),
                found.line, found.offset);
        // If the bad token was ';' itself, the clause ends there. Otherwise tokens are skipped
        // until the next ';'.
        m_mode = found.isSymbol(';') ? Mode::Body : Mode::SkipToSemicolon;
        m_lastWasSemicolon = found.isSymbol(';');
    }

    // Held by reference. The source passed to scan() must outlive this Scan, which it does within
    // the call.
    const QString &m_text;
    // A copy, so {$DEFINE} and {$UNDEF} affect only this scan and never the scanner's own set.
    QSet<QString> m_defines;
    double m_version;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_done = false;
    Mode m_mode = Mode::Header;
    bool m_lastWasSemicolon = false;
    int m_endLine = 0;
    Clause m_clause = Clause::Uses;
    DelphiSourceScanner::UnitReference m_current{Clause::Uses, QString(), QString(), false, 0, 0};
    QList<Conditional> m_conditionals;
    Result m_result;
};

} // namespace

DelphiSourceScanner::DelphiSourceScanner(const QSet<QString> &defines, double compilerVersion)
    : m_compilerVersion(compilerVersion)
{
    // Symbols are upper-cased so that lookups, which upper-case names too, are not case-sensitive.
    for (const QString &symbol : defines)
        m_defines.insert(symbol.toUpper());
}

DelphiSourceScanner::Result DelphiSourceScanner::scan(const QString &source) const
{
    // Each call starts from the constructor's defines with fresh state, so scans do not affect one
    // another.
    return Scan(source, m_defines, m_compilerVersion).run();
}

QString DelphiSourceScanner::defaultCode(TestDirective::Kind kind)
{
    // Codes used when a hint, warning, error or fatal directive gives none. Other kinds get an
    // empty code.
    switch (kind) {
    case TestDirective::Kind::Hint:
        return QStringLiteral("H2164");
    case TestDirective::Kind::Warning:
        return QStringLiteral("W1000");
    case TestDirective::Kind::Error:
        return QStringLiteral("E2003");
    case TestDirective::Kind::Fatal:
        return QStringLiteral("F2063");
    default:
        return QString();
    }
}
