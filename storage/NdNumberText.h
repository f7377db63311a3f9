#pragma once

#include <QString>
#include <QtGlobal>

// Numbers as the node-data encoding reads them. Accepted: leading spaces, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x" or
// "0x" (any case). Anything else - trailing characters and blanks included -
// and decimal values outside the type's range raise EConvertError.
// Hexadecimal text is a bit pattern of the type's width ("$FFFFFFFF" reads as
// -1 for 32 bits).
class NdNumberText
{
public:
    static qint64 StrToInt64(const QString &text);
    static qint32 StrToInt(const QString &text);

    // Signed decimal, "-" for negative values, no leading zeros.
    static QString IntToStr(qint64 value);
};
