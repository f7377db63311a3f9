/*
 * Decodes text files by their BOM first, and otherwise by the system ANSI code page, falling back
 * to the legacy page for invalid UTF-8; encoding always uses the ANSI page with no BOM.
 */
#include "TextFileCodec.h"

#include "CodePage.h"
#include "CodePageSettings.h"

TextFileCodec::Bom TextFileCodec::detectBom(const QByteArray &bytes, int *length)
{
    Bom bom = Bom::None;
    int size = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom = Bom::Utf8;
        size = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        bom = Bom::Utf16LE;
        size = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        bom = Bom::Utf16BE;
        size = 2;
    }
    if (length)
        *length = size;
    return bom;
}

namespace {

QString decodeUtf16(const QByteArray &bytes, bool bigEndian)
{
    // A trailing odd byte cannot form a unit; it is dropped.
    const qsizetype units = bytes.size() / 2;
    // Each pair of bytes makes one unit, so five bytes give two units and the fifth byte is
    // ignored.
    QString text(units, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = p[2 * i];
        const unsigned char b = p[2 * i + 1];
        // Example: bytes 41 00 read little-endian give 0x0041, 'A'; read big-endian they give
        // 0x4100.
        text[i] = QChar(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return text;
}

} // namespace

QString TextFileCodec::decode(const QByteArray &bytes)
{
    int bomLength = 0;
    const Bom bom = detectBom(bytes, &bomLength);
    // With no BOM, bomLength stays 0 and body is the whole input.
    const QByteArray body = bytes.mid(bomLength);
    switch (bom) {
    case Bom::Utf8:
        return CodePage::decode(body, CodePage::Utf8);
    case Bom::Utf16LE:
        return decodeUtf16(body, false);
    case Bom::Utf16BE:
        return decodeUtf16(body, true);
    case Bom::None:
        break;
    }
    const int ansi = CodePageSettings::ansiCodePage();
    // Bytes can only be invalid for the ANSI page when that page is UTF-8, so only then is the
    // legacy page tried.
    if (ansi == CodePage::Utf8 && !CodePage::isValidUtf8(body))
        return CodePage::decode(body, CodePageSettings::legacyAnsiCodePage());
    return CodePage::decode(body, ansi);
}

QByteArray TextFileCodec::encode(const QString &text)
{
    return CodePage::encode(text, CodePageSettings::ansiCodePage());
}
