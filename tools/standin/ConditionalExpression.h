#pragma once

#include <QSet>
#include <QString>

// Evaluates the expression of a {$IF ...} / {$ELSEIF ...} directive: Defined(X),
// Declared(X), CompilerVersion and RTLVersion compared with numbers, True, False,
// not, and, or and parentheses. Whatever it cannot evaluate counts as true, so an
// unknown condition never hides code.
class ConditionalExpression
{
public:
    // `defined` holds the defined symbols in upper case.
    static bool evaluate(const QString &expression, const QSet<QString> &defined, double compilerVersion);
};
