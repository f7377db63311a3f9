/*
 * Converts text between QString and the escaped byte form of Wine registry files. append() writes
 * ASCII only, choosing C, octal or hex escapes, and pads a number only when the next character
 * would otherwise extend it. parse() reverses this, also accepting raw UTF-8 through decodeUtf8()
 * and marking malformed bytes. The small helpers classify and convert single digits.
 */
#include "WineRegistryEscape.h"

namespace {

inline bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int hexValue(char c)
{
    // Expects a hex digit; OR-ing 0x20 folds 'A'–'F' to lowercase, so 'B' gives 11.
    if (c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

inline bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

void appendNumber(QByteArray &out, unsigned value, int base, int minDigits)
{
    // Digits come out least significant first, are padded with zeros to minDigits, then copied in
    // reverse: 10 in base 8 with minDigits 3 gives "012".
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    while (count < minDigits)
        digits[count++] = '0';
    while (count > 0)
        out += digits[--count];
}

// One UTF-8 sequence starting at line[pos]; advances pos. Returns -1 when the
// bytes are not well-formed UTF-8 (one byte is then consumed).
char32_t decodeUtf8(QByteArrayView line, qsizetype &pos)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(line[i]); };
    const unsigned lead = byte(pos);
    int length;
    char32_t code;
    char32_t minimum;
    // C2–DF, E0–EF and F0–F4 start 2-, 3- and 4-byte sequences; every other lead byte,
    // continuation bytes included, is rejected.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return char32_t(-1);
    }
    // A sequence cut short by the end of the line is rejected.
    if (pos + length > line.size()) {
        ++pos;
        return char32_t(-1);
    }
    for (int i = 1; i < length; ++i) {
        const unsigned next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return char32_t(-1);
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and UTF-16
    // surrogates.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return char32_t(-1);
    }
    pos += length;
    return code;
}

} // namespace

qsizetype WineRegistryEscape::append(QByteArray &out, QStringView text, char special1, char special2)
{
    // Control characters with a C escape; the rest are written in octal.
    static const char cEscapes[33] = ".......abtnvfr.............e....";
    const qsizetype start = out.size();
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        // Works on UTF-16 code units, so a character outside the BMP is written as two \x escapes,
        // one per surrogate.
        const char16_t unit = text[i].unicode();
        const bool hasNext = i + 1 < length;
        const char16_t next = hasNext ? text[i + 1].unicode() : 0;
        if (unit > 127) {
            // Padded only where a following hex digit would otherwise be read
            // as part of the escape.
            out += "\\x";
            // "é" before "a" gives \x00e9a, so a reader stops after four digits; before "z" it
            // gives \xe9z.
            appendNumber(out, unit, 16, hasNext && next < 128 && isHexDigit(char(next)) ? 4 : 1);
            continue;
        }
        if (unit < 32) {
            if (unit == 0 && !hasNext)
                continue;
            out += '\\';
            // A '.' entry means no C escape: the value is written in octal, padded to three digits
            // (such as 001) only when an octal digit follows.
            if (cEscapes[unit] != '.')
                out += cEscapes[unit];
            else
                appendNumber(out, unit, 8, hasNext && next >= u'0' && next <= u'7' ? 3 : 1);
            continue;
        }
        const char c = char(unit);
        // special1 and special2 let the caller escape its field's delimiters, such as '[' and ']'
        // for key names.
        if (c == '\\' || c == special1 || c == special2)
            out += '\\';
        out += c;
    }
    return out.size() - start;
}

WineRegistryEscape::Result WineRegistryEscape::parse(QByteArrayView line, qsizetype &pos, char endChar, QString &out)
{
    out.resize(0); // keeps the buffer for the next call
    bool validUtf8 = true;
    const qsizetype size = line.size();
    // An escaped endChar goes through the unknown-escape path and is kept as text.
    while (pos < size && line[pos] != endChar) {
        char c = line[pos];
        if (c == '\\') {
            // A backslash at the very end of the line leaves the text unterminated.
            if (++pos >= size)
                return Result::Unterminated;
            c = line[pos];
            char16_t escaped = 0;
            switch (c) {
            case 'a': escaped = u'\a'; break;
            case 'b': escaped = u'\b'; break;
            case 'e': escaped = 0x1B; break;
            case 'f': escaped = u'\f'; break;
            case 'n': escaped = u'\n'; break;
            case 'r': escaped = u'\r'; break;
            case 't': escaped = u'\t'; break;
            case 'v': escaped = u'\v'; break;
            default: break;
            }
            // 0 marks no C escape, as no case yields NUL.
            if (escaped != 0) {
                out += QChar(escaped);
                ++pos;
                continue;
            }
            if (c == 'x') {
                ++pos;
                // \x without a hex digit yields a plain 'x', the backslash dropped.
                if (pos >= size || !isHexDigit(line[pos])) {
                    out += u'x';
                    continue;
                }
                unsigned value = 0;
                // At most four hex digits, so the value fits one UTF-16 unit: \x00e9a reads as "é"
                // then "a".
                for (int digits = 0; digits < 4 && pos < size && isHexDigit(line[pos]); ++digits)
                    value = value * 16 + hexValue(line[pos++]);
                out += QChar(char16_t(value));
                continue;
            }
            if (isOctalDigit(c)) {
                unsigned value = 0;
                // Up to three octal digits: \777 gives 511, still one UTF-16 unit.
                for (int digits = 0; digits < 3 && pos < size && isOctalDigit(line[pos]); ++digits)
                    value = value * 8 + (line[pos++] - '0');
                out += QChar(char16_t(value));
                continue;
            }
            // Unknown escape: the character stands for itself.
        }
        // ASCII bytes, an unknown escape's character included, become one unit each.
        if (static_cast<unsigned char>(c) < 0x80) {
            out += QChar(char16_t(static_cast<unsigned char>(c)));
            ++pos;
            continue;
        }
        const char32_t code = decodeUtf8(line, pos);
        // A malformed byte becomes U+FFFD and makes the result InvalidUtf8, but reading goes on
        // with the next byte.
        if (code == char32_t(-1)) {
            validUtf8 = false;
            out += QChar(QChar::ReplacementCharacter);
        } else if (code > 0xFFFF) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
    }
    // Without endChar the result is Unterminated, and out holds the text read so far.
    if (pos >= size)
        return Result::Unterminated;
    ++pos;
    return validUtf8 ? Result::Ok : Result::InvalidUtf8;
}
