#pragma once

#include <QString>
#include <QStringList>

// The marker texts of the node-data encoding. Names and values that contain
// one of them would break the encoding, so the lists refuse to add them.
class NdReservedTokens
{
public:
    // "<", ">", "|B", "B|", "|S", "S|", "|I", "I|", "|D", "D|", "^" in this order.
    static const QStringList &Tokens();

    // False for an empty text; otherwise true when any token occurs in it
    // (case-sensitive).
    static bool HasReservedToken(const QString &text);
};
