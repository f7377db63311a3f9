#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The quoted-text form of Wine's registry file: pure ASCII on output, with C
// escapes for control characters and \x escapes for everything above 0x7F;
// raw UTF-8 is accepted on input.
class WineRegistryEscape
{
public:
    // Appends the escaped form of `text`; `\` and the two given characters get a
    // backslash. A NUL in the last position is left out (it terminates string
    // data). Returns the number of bytes appended.
    static qsizetype append(QByteArray &out, QStringView text, char special1, char special2);

    enum class Result { Ok, Unterminated, InvalidUtf8 };
    // Reads escaped text from line[pos] up to the first unescaped `endChar` and
    // leaves pos just after it. Unknown escapes lose their backslash, as Wine
    // reads them. On InvalidUtf8 the text is still complete (U+FFFD in place).
    static Result parse(QByteArrayView line, qsizetype &pos, char endChar, QString &out);
};
