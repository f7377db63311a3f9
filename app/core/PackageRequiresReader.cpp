/*
 * Reads a package source in two layers. SourceLexer turns the text into tokens, skipping comments
 * and strings and applying conditional directives as it meets them; TokenStream gives the parser
 * one token of lookahead over what the lexer leaves in. Expression evaluates {$IF} and {$ELSEIF}
 * texts against the lexer's current defines and the compiler version. Read checks for "package
 * Name", walks to the first clause that follows a ";" and, if that clause is requires, collects
 * its dotted names with requiresList. Each Read builds a fresh lexer, so the symbols a {$DEFINE}
 * adds last only for that read.
 */
#include "app/core/PackageRequiresReader.h"

#include <QList>

namespace {

// One token of either lexer; End, the default kind, marks the end of the input, and is() matches
// identifiers ignoring case, so "AND" and "and" are alike.
struct Token
{
    enum Kind { Identifier, Number, Symbol, End };
    Kind kind = End;
    QString text;

    bool is(const char *word) const
    {
        return kind == Identifier && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The tokens of a directive's expression.
QList<Token> expressionTokens(const QString &text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (isIdentifierStart(c)) {
            while (i < text.size() && isIdentifierChar(text.at(i)))
                ++i;
            tokens.append({Token::Identifier, text.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < text.size() && (text.at(i).isDigit() || text.at(i) == QLatin1Char('.')))
                ++i;
            tokens.append({Token::Number, text.mid(start, i - start)});
        } else {
            const QString two = text.mid(i, 2);
            // Only these two-character operators are joined; any other character, "(" and ")"
            // included, is a symbol of its own.
            const bool pair = two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>");
            i += pair ? 2 : 1;
            tokens.append({Token::Symbol, text.mid(start, i - start)});
        }
    }
    return tokens;
}

// {$IF} expressions: numbers are doubles, and anything not zero is true.
class Expression
{
public:
    Expression(const QString &text, const QSet<QString> &defines, double version)
        : m_tokens(expressionTokens(text)), m_defines(defines), m_version(version)
    {
    }

    // Precedence falls from or, through and and a single comparison, down to not and unary minus;
    // every logical result is 1 or 0.
    bool evaluate() { return orTerm() != 0; }

private:
    const Token &peek() const
    {
        static const Token end;
        // Past the last token, peek sees a shared End token and take returns a default one, so a
        // cut-off expression reads as zero instead of running off the list.
        return m_pos < m_tokens.size() ? m_tokens.at(m_pos) : end;
    }
    Token take() { return m_pos < m_tokens.size() ? m_tokens.at(m_pos++) : Token(); }

    double orTerm()
    {
        double value = andTerm();
        while (peek().is("or")) {
            take();
            const double right = andTerm();
            value = (value != 0 || right != 0) ? 1 : 0;
        }
        return value;
    }

    double andTerm()
    {
        double value = comparison();
        while (peek().is("and")) {
            take();
            const double right = comparison();
            value = (value != 0 && right != 0) ? 1 : 0;
        }
        return value;
    }

    double comparison()
    {
        // At most one comparison is read per level: in "1 < 2 < 3" the second "<" is left unread,
        // and the result is that of "1 < 2".
        const double left = unary();
        const Token &op = peek();
        if (op.kind != Token::Symbol)
            return left;
        static const char *const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        // Each token is a whole operator, so "<=" matches only its own entry and never "<".
        for (const char *candidate : ops) {
            if (!op.isSymbol(candidate))
                continue;
            take();
            const double right = unary();
            const QLatin1String o(candidate);
            const bool result = o == QLatin1String("=") ? left == right
                : o == QLatin1String("<>")             ? left != right
                : o == QLatin1String("<")              ? left < right
                : o == QLatin1String(">")              ? left > right
                : o == QLatin1String("<=")             ? left <= right
                                                       : left >= right;
            return result ? 1 : 0;
        }
        return left;
    }

    double unary()
    {
        if (peek().is("not")) {
            take();
            return unary() == 0 ? 1 : 0;
        }
        if (peek().isSymbol("-")) {
            take();
            return -unary();
        }
        return primary();
    }

    double primary()
    {
        const Token t = take();
        if (t.kind == Token::Number)
            return t.text.toDouble();
        if (t.isSymbol("(")) {
            const double value = orTerm();
            // A missing ")" is tolerated, and the value read so far is kept.
            if (peek().isSymbol(")"))
                take();
            return value;
        }
        if (t.is("Defined") || t.is("Declared")) {
            const QString symbol = argument();
            // Defined is true only for a symbol in the current defines, compared upper-cased;
            // Declared always gives 0.
            return t.is("Defined") && m_defines.contains(symbol.toUpper()) ? 1 : 0;
        }
        // Both constants give the one version passed in; with 18.5, for example, "CompilerVersion
        // >= 20" evaluates to 0.
        if (t.is("CompilerVersion") || t.is("RTLVersion"))
            return m_version;
        if (t.is("True"))
            return 1;
        // Any other identifier or symbol, False included, counts as 0.
        return 0;
    }

    // "(" name ")" after Defined or Declared.
    QString argument()
    {
        if (!peek().isSymbol("("))
            return QString();
        take();
        const QString name = take().text;
        if (peek().isSymbol(")"))
            take();
        return name;
    }

    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    // This refers to the lexer's defines, so a {$DEFINE} earlier in the file is seen; the
    // Expression must not outlive that set.
    const QSet<QString> &m_defines;
    double m_version;
};

// One open conditional: whether the code around it counts, whether one of its
// branches was taken, and whether the current branch counts.
struct Conditional
{
    bool parentActive;
    // taken stays true once any branch has counted, so every later ELSEIF and ELSE branch of the
    // same level is skipped.
    bool taken;
    bool active;
};

// The tokens of the source that the conditional directives leave in.
class SourceLexer
{
public:
    SourceLexer(const QString &text, const QSet<QString> &defines, double version)
        : m_text(text), m_defines(defines), m_version(version)
    {
    }

    Token next()
    {
        for (;;) {
            Token t = raw();
            // raw handles directives even inside inactive branches, which keeps the nesting
            // tracked; only the tokens of inactive code are dropped here.
            if (t.kind == Token::End || active())
                return t;
        }
    }

private:
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }
    bool active() const { return m_conditionals.isEmpty() || m_conditionals.last().active; }

    Token raw()
    {
        for (;;) {
            while (m_pos < m_text.size() && at(m_pos).isSpace())
                ++m_pos;
            if (m_pos >= m_text.size())
                return Token();
            const QChar c = at(m_pos);
            if (c == QLatin1Char('{')) {
                comment(1, QStringLiteral("}"));
            } else if (c == QLatin1Char('(') && at(m_pos + 1) == QLatin1Char('*')) {
                comment(2, QStringLiteral("*)"));
            } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('/')) {
                while (m_pos < m_text.size() && at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else if (c == QLatin1Char('\'')) {
                skipString();
                // A string yields a single "'" symbol, so its contents never reach the parser.
                return Token{Token::Symbol, QStringLiteral("'")};
            } else if (isIdentifierStart(c) || (c == QLatin1Char('&') && isIdentifierStart(at(m_pos + 1)))) {
                // A leading "&" is dropped, so "&begin" reads as the identifier "begin".
                if (c == QLatin1Char('&'))
                    ++m_pos;
                const qsizetype start = m_pos;
                while (isIdentifierChar(at(m_pos)))
                    ++m_pos;
                return Token{Token::Identifier, m_text.mid(start, m_pos - start)};
            } else {
                ++m_pos;
                // Any other character is returned on its own, digits as Number tokens, so "12"
                // gives two tokens.
                return Token{c.isDigit() ? Token::Number : Token::Symbol, QString(c)};
            }
        }
    }

    // A comment opened by `open` characters; one left open runs to the end.
    void comment(int open, const QString &close)
    {
        const qsizetype start = m_pos + open;
        // An unclosed comment sets end to the text's size, so m_pos lands there and the directive
        // body runs to the end of the text.
        qsizetype end = m_text.indexOf(close, start);
        if (end < 0)
            end = m_text.size();
        m_pos = std::min(end + close.size(), m_text.size());
        // Both { and (* comments count as directives when "$" follows the opener; the body passed
        // on excludes the "$" and the closer.
        if (at(start) == QLatin1Char('$'))
            directive(m_text.mid(start + 1, end - start - 1));
    }

    void skipString()
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            // A doubled quote is an escaped quote; a line break ends an unterminated string.
            const QChar c = at(m_pos++);
            if (c == QLatin1Char('\n'))
                return;
            if (c == QLatin1Char('\'')) {
                if (at(m_pos) != QLatin1Char('\''))
                    return;
                ++m_pos;
            }
        }
    }

    void directive(const QString &body)
    {
        qsizetype nameEnd = 0;
        while (nameEnd < body.size() && isIdentifierChar(body.at(nameEnd)))
            ++nameEnd;
        // The directive name and its first word are upper-cased to match the upper-cased defines.
        const QString name = body.left(nameEnd).toUpper();
        const QString rest = body.mid(nameEnd).trimmed();
        qsizetype wordEnd = 0;
        while (wordEnd < rest.size() && isIdentifierChar(rest.at(wordEnd)))
            ++wordEnd;
        const QString symbol = rest.left(wordEnd).toUpper();

        // Every IF-kind directive pushes a level, even inside an inactive branch, so its ENDIF
        // pops the right level. {$IFOPT} always counts as true, and DEFINE and UNDEF act only in
        // active code.
        if (name == QLatin1String("IFDEF"))
            push(m_defines.contains(symbol));
        else if (name == QLatin1String("IFNDEF"))
            push(!m_defines.contains(symbol));
        else if (name == QLatin1String("IF"))
            push(Expression(rest, m_defines, m_version).evaluate());
        else if (name == QLatin1String("IFOPT"))
            push(true);
        else if (name == QLatin1String("ELSEIF"))
            otherBranch([&] { return Expression(rest, m_defines, m_version).evaluate(); });
        else if (name == QLatin1String("ELSE"))
            otherBranch([] { return true; });
        else if (name == QLatin1String("ENDIF") || name == QLatin1String("IFEND")) {
            // An ENDIF with no open conditional is ignored.
            if (!m_conditionals.isEmpty())
                m_conditionals.removeLast();
        } else if (active() && name == QLatin1String("DEFINE") && !symbol.isEmpty())
            m_defines.insert(symbol);
        else if (active() && name == QLatin1String("UNDEF"))
            m_defines.remove(symbol);
    }

    void push(bool condition)
    {
        const bool parent = active();
        // A level counts only when its parent does; taken records the condition itself.
        m_conditionals.append(Conditional{parent, condition, parent && condition});
    }

    template <typename Condition>
    void otherBranch(Condition condition)
    {
        if (m_conditionals.isEmpty())
            return;
        Conditional &c = m_conditionals.last();
        // The condition is evaluated only when it can matter. With A undefined, {$IFDEF A} pushes
        // a level with active and taken false; {$ELSE} then finds the parent active and nothing
        // taken, so that branch becomes active.
        const bool take = c.parentActive && !c.taken && condition();
        c.active = take;
        c.taken = c.taken || take;
    }

    // The lexer keeps a reference to the source text, which must outlive it.
    const QString &m_text;
    // This is a copy of the reader's defines, so a {$DEFINE} changes only the current read.
    QSet<QString> m_defines;
    double m_version;
    qsizetype m_pos = 0;
    QList<Conditional> m_conditionals;
};

// A lexer with one token of lookahead.
class TokenStream
{
public:
    // The first token is read at construction, so peek is valid at once.
    explicit TokenStream(SourceLexer &lexer) : m_lexer(lexer), m_next(lexer.next()) {}

    const Token &peek() const { return m_next; }
    Token take()
    {
        Token t = m_next;
        m_next = m_lexer.next();
        return t;
    }

    // A name with its dotted parts ("Vcl.Imaging"); empty unless one starts here.
    QString dottedName()
    {
        if (m_next.kind != Token::Identifier)
            return QString();
        QString name = take().text;
        while (m_next.isSymbol(".")) {
            take();
            // A dot not followed by a name is consumed and ends the name, so "Vcl." gives "Vcl".
            if (m_next.kind != Token::Identifier)
                break;
            name += QLatin1Char('.') + take().text;
        }
        return name;
    }

    void skipPast(const char *symbol)
    {
        // Consumes tokens up to and including the symbol, or all of them when the symbol never
        // comes.
        while (m_next.kind != Token::End && !take().isSymbol(symbol)) {
        }
    }

private:
    SourceLexer &m_lexer;
    Token m_next;
};

// Reads names separated by commas, so "rtl, vcl;" gives rtl and vcl. An empty slot or an
// unexpected separator ends the list after skipping past the next ";", and the names read so far
// are kept.
QStringList requiresList(TokenStream &tokens)
{
    QStringList names;
    for (;;) {
        const QString name = tokens.dottedName();
        if (name.isEmpty()) {
            tokens.skipPast(";");
            return names;
        }
        names.append(name);
        const Token separator = tokens.take();
        if (!separator.isSymbol(",")) {
            if (!separator.isSymbol(";"))
                tokens.skipPast(";");
            return names;
        }
    }
}

struct VersionSymbols
{
    TDelphiVersion version;
    const char *symbols; // VERnnn, and the older one a version still defines
    double compilerVersion;
};

// PredefinedSymbols and CompilerVersionOf look versions up here; a version not listed gets no VER
// symbol and a compiler version of 0.
constexpr VersionSymbols kVersions[] = {
    {Delphi7, "VER150", 15},     {Delphi2005, "VER170", 17},  {Delphi2006, "VER180", 18},
    {Delphi2007, "VER185 VER180", 18.5}, {Delphi2009, "VER200", 20}, {Delphi2010, "VER210", 21},
    {DelphiXE, "VER220", 22},    {DelphiXE2, "VER230", 23},   {DelphiXE3, "VER240", 24},
    {DelphiXE4, "VER250", 25},   {DelphiXE5, "VER260", 26},
};

} // namespace

PackageRequiresReader::PackageRequiresReader(const QSet<QString> &Defines, double CompilerVersion)
    : m_compilerVersion(CompilerVersion)
{
    // Symbols are upper-cased once here, since every lookup uses upper-case symbols.
    for (const QString &symbol : Defines)
        m_defines.insert(symbol.toUpper());
}

QSet<QString> PackageRequiresReader::PredefinedSymbols(TDelphiVersion Version, TTargetPlatforms Platform)
{
    QSet<QString> symbols{QStringLiteral("CONDITIONALEXPRESSIONS")};
    for (const VersionSymbols &entry : kVersions) {
        if (entry.version == Version) {
            for (const QString &symbol : QString::fromLatin1(entry.symbols).split(QLatin1Char(' ')))
                symbols.insert(symbol);
        }
    }
    // This relies on the enum's order: every version from Delphi2009 on defines UNICODE.
    if (Version >= Delphi2009)
        symbols.insert(QStringLiteral("UNICODE"));
    // Any platform other than Win64 and OSX gets the 32-bit Windows symbols.
    const char *platformSymbols = Platform == TpWindows64bt ? "MSWINDOWS WIN64 CPUX64"
        : Platform == TpOSX                                  ? "MACOS MACOS32 POSIX POSIX32 CPU386 CPUX86"
                                                             : "MSWINDOWS WIN32 CPU386 CPUX86";
    for (const QString &symbol : QString::fromLatin1(platformSymbols).split(QLatin1Char(' ')))
        symbols.insert(symbol);
    return symbols;
}

double PackageRequiresReader::CompilerVersionOf(TDelphiVersion Version)
{
    for (const VersionSymbols &entry : kVersions) {
        if (entry.version == Version)
            return entry.compilerVersion;
    }
    return 0;
}

PackageRequiresReader::Result PackageRequiresReader::Read(const QString &Source) const
{
    Result result;
    SourceLexer lexer(Source, m_defines, m_compilerVersion);
    TokenStream tokens(lexer);
    // The first token left in must be "package", in any case; otherwise the result stays empty.
    if (!tokens.take().is("package"))
        return result;
    result.Name = tokens.dottedName();
    if (result.Name.isEmpty())
        return result;
    // The clauses start after a ";": requires, then contains, then "end.".
    bool clauseStart = false;
    while (tokens.peek().kind != Token::End) {
        const Token t = tokens.take();
        // requires counts only right after a ";", so in "package Foo; requires rtl;" it is found,
        // while a requires word elsewhere is passed over; contains or end in that place means
        // there is no requires clause.
        if (clauseStart && t.is("requires")) {
            result.Requires = requiresList(tokens);
            break;
        }
        if (clauseStart && (t.is("contains") || t.is("end")))
            break;
        clauseStart = t.isSymbol(";");
    }
    return result;
}
