/*
 * Encodes the integer list as blocks marked "|I" and "I|".
 */
#include "storage/TkvNdIntegers.h"

QString TkvNdIntegers::GetDataString(bool IsList) const
{
    return BlockString(IsList, QStringLiteral("|I"), QStringLiteral("I|"));
}
