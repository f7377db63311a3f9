/*
 * Evaluates conditional-directive expressions. tokenize splits the text into word/number tokens,
 * two-character comparison operators and single characters. Evaluator is a recursive-descent
 * parser over those tokens, from lowest to highest precedence: or, and, not, comparison, primary.
 * Every value is a double, with booleans as 1 and 0. Any failure returns nullopt, and evaluate
 * turns that into true.
 */
#include "ConditionalExpression.h"

#include <QStringList>

#include <optional>

namespace {

// Tokens: names, numbers, parentheses and the comparison operators.
QStringList tokenize(const QString &text)
{
    QStringList tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')) {
            const qsizetype start = i;
            while (i < text.size() && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_') || text.at(i) == QLatin1Char('.')))
                ++i;
            tokens.append(text.mid(start, i - start));
        } else if ((c == QLatin1Char('<') || c == QLatin1Char('>')) && i + 1 < text.size()
                   && (text.at(i + 1) == QLatin1Char('=') || (c == QLatin1Char('<') && text.at(i + 1) == QLatin1Char('>')))) {
            tokens.append(text.mid(i, 2));
            i += 2;
        } else {
            tokens.append(QString(c));
            ++i;
        }
    }
    return tokens;
}

class Evaluator
{
public:
    Evaluator(QStringList tokens, const QSet<QString> &defined, double version)
        : m_tokens(std::move(tokens)), m_defined(defined), m_version(version)
    {
    }

    std::optional<double> run()
    {
        const auto value = orExpression();
        // Leftover tokens fail the whole parse. "1 2" gives nullopt, and so evaluates to true.
        if (!value || m_pos != m_tokens.size())
            return std::nullopt;
        return value;
    }

private:
    bool accept(const char *word)
    {
        if (m_pos < m_tokens.size() && m_tokens.at(m_pos).compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<double> orExpression()
    {
        auto left = andExpression();
        // Parses left to right with no short-circuit. The right side is always parsed, so its
        // tokens are consumed and checked.
        while (left && accept("or")) {
            const auto right = andExpression();
            if (!right)
                return std::nullopt;
            // Any non-zero value is true. The result is normalised to 1 or 0.
            left = (*left != 0 || *right != 0) ? 1 : 0;
        }
        return left;
    }

    std::optional<double> andExpression()
    {
        auto left = unary();
        while (left && accept("and")) {
            const auto right = unary();
            if (!right)
                return std::nullopt;
            left = (*left != 0 && *right != 0) ? 1 : 0;
        }
        return left;
    }

    std::optional<double> unary()
    {
        if (accept("not")) {
            const auto value = unary();
            // "not" binds tighter than and/or but looser than comparison, so "not X = 1" means not
            // (X = 1).
            return value ? std::optional<double>(*value == 0 ? 1 : 0) : std::nullopt;
        }
        return comparison();
    }

    std::optional<double> comparison()
    {
        const auto left = primary();
        // Comparisons do not chain. In "1 < 2 < 3" the second '<' is left over, so run() fails.
        if (!left || m_pos >= m_tokens.size())
            return left;
        const QString op = m_tokens.at(m_pos);
        static const QStringList operators = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (!operators.contains(op))
            return left;
        ++m_pos;
        const auto right = primary();
        if (!right)
            return std::nullopt;
        const double a = *left, b = *right;
        // Everything compares as a number, so "True = 1" is true.
        const bool result = op == QLatin1String("=")    ? a == b
                            : op == QLatin1String("<>") ? a != b
                            : op == QLatin1String("<")  ? a < b
                            : op == QLatin1String(">")  ? a > b
                            : op == QLatin1String("<=") ? a <= b
                                                        : a >= b;
        return result ? 1 : 0;
    }

    std::optional<double> primary()
    {
        if (m_pos >= m_tokens.size())
            return std::nullopt;
        if (accept("(")) {
            const auto value = orExpression();
            // A missing ')' fails the whole parse.
            return value && accept(")") ? value : std::nullopt;
        }
        // Matching is not case-sensitive, so "DEFINED(x)" works. The symbol is upper-cased because
        // the defined set is stored in upper case.
        const bool defined = accept("defined");
        if (defined || accept("declared")) {
            if (!accept("(") || m_pos >= m_tokens.size())
                return std::nullopt;
            const QString symbol = m_tokens.at(m_pos++).toUpper();
            if (!accept(")"))
                return std::nullopt;
            // Whether an identifier is declared is not known here; assume it is.
            return defined ? (m_defined.contains(symbol) ? 1 : 0) : 1;
        }
        if (accept("true"))
            return 1;
        if (accept("false"))
            return 0;
        // Both names give the compiler version. With 23.0, "CompilerVersion >= 20" evaluates to 1.
        if (accept("CompilerVersion") || accept("RTLVersion"))
            return m_version;
        bool ok = false;
        const double number = m_tokens.at(m_pos).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        ++m_pos;
        return number;
    }

    QStringList m_tokens;
    // Held by reference. The Evaluator lives only for the single evaluate call that owns the set.
    const QSet<QString> &m_defined;
    double m_version;
    qsizetype m_pos = 0;
};

} // namespace

bool ConditionalExpression::evaluate(const QString &expression, const QSet<QString> &defined, double compilerVersion)
{
    const auto value = Evaluator(tokenize(expression), defined, compilerVersion).run();
    return !value || *value != 0;
}
