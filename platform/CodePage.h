#pragma once

#include <QByteArray>
#include <QString>

// Conversion between UTF-16 text and the byte form of a Windows code page,
// numbered as Windows numbers them (65001 is UTF-8).
class CodePage
{
public:
    static constexpr int Utf8 = 65001;
    // What a code page writes for a character it cannot hold.
    static constexpr char DefaultChar = '?';

    static bool isSupported(int codePage);

    // Characters the page cannot hold (lone surrogates included) become DefaultChar.
    static QByteArray encode(const QString &text, int codePage);
    // Byte sequences the page does not define become U+FFFD.
    static QString decode(const QByteArray &bytes, int codePage);
    // True when every byte is below 0x80: text every supported page reads alike.
    static bool isAscii(const char *data, qsizetype size);
    // True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
    static bool isValidUtf8(const QByteArray &bytes);
};
