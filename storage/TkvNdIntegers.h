#pragma once

#include "storage/TkvCustomNdIntegers.h"

// Named signed 64-bit integers, encoded between "|I" and "I|".
class TkvNdIntegers : public TkvCustomNdIntegers
{
public:
    // Appends; -1 when the name holds a reserved token. An empty name is
    // accepted.
    int AddValue(const QString &sName, qint64 iValue) { return DoAddValue(sName, iValue); }

    QString DataString() const { return GetDataString(false); }
    QString GetDataString(bool IsList) const;
};
