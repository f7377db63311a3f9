#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Text rules the program's formats share with the Windows original.
class DelphiText
{
public:
    // Without the characters of code U+0020 and below at both ends (not
    // Unicode blanks).
    static QStringView trimControls(QStringView text);
    // The same, sharing the text when nothing is cut.
    static QString trimControls(const QString &text);

    // Integers as text: leading spaces, an optional sign, then decimal digits,
    // or hexadecimal digits after "$", "x" or "0x" (any case). Anything else -
    // trailing characters and blanks included - and decimal values outside the
    // type's range raise EConvertError. Hexadecimal text is a bit pattern of
    // the type's width ("$FFFFFFFF" reads as -1 for 32 bits).
    static qint32 StrToInt(const QString &text);
    static qint64 StrToInt64(const QString &text);
};
