/*
 * Holds the reserved marker list as a function-local static built on the first call, and checks
 * texts against it by plain case-sensitive substring search.
 */
#include "storage/NdReservedTokens.h"

const QStringList &NdReservedTokens::Tokens()
{
    static const QStringList tokens{
        QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("|B"), QStringLiteral("B|"),
        QStringLiteral("|S"), QStringLiteral("S|"), QStringLiteral("|I"), QStringLiteral("I|"),
        QStringLiteral("|D"), QStringLiteral("D|"), QStringLiteral("^"),
    };
    return tokens;
}

bool NdReservedTokens::HasReservedToken(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QString &token : Tokens()) {
        if (text.contains(token, Qt::CaseSensitive))
            return true;
    }
    return false;
}
