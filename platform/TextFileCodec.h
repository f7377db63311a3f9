#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing the program's own text files.
class TextFileCodec
{
public:
    enum class Bom { None, Utf8, Utf16LE, Utf16BE };

    // The byte-order mark at the start of the data, and its length in bytes.
    static Bom detectBom(const QByteArray &bytes, int *length = nullptr);

    // A leading BOM selects UTF-8 or UTF-16 and is skipped; otherwise the bytes
    // are in the system ANSI code page. When that page is UTF-8 and the bytes
    // are not valid UTF-8, they were written by the Windows program in the
    // legacy ANSI page and are decoded from it.
    static QString decode(const QByteArray &bytes);

    // The text in the system ANSI code page, without a BOM.
    static QByteArray encode(const QString &text);
};
