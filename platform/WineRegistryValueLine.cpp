/*
 * Parses and writes single values of Wine's registry file. parse() reads one value starting at a
 * line offset: it takes the name (quoted or '@'), then matches the data form by its leading tag
 * and decodes it into a RegistryValue, following "\" continuations for hex data. format() does the
 * reverse. It writes text forms only for well-terminated strings and exact 4-byte dwords, and hex
 * for everything else. Every scan is bounded by the current line's end, so a malformed value never
 * consumes the lines that follow it.
 */
#include "WineRegistryValueLine.h"

#include "platform/WineRegistryEscape.h"

#include <QtEndian>

namespace {

// Newline is deliberately not blank, so skipping blanks never crosses into the next line; a stray
// '\r' counts as blank.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Offsets into the whole text, so several lines of one value can be walked without copying.
struct Line
{
    qsizetype start;
    qsizetype end;  // end of content, before "\r\n" or "\n"
    qsizetype next; // start of the following line
};

// A last line without '\n' gets end and next equal to the text size. One trailing CR is dropped,
// e.g. "a\r\nb" from 0 gives end 1 and next 3.
Line lineAt(QByteArrayView text, qsizetype start)
{
    const qsizetype newline = text.indexOf('\n', start);
    Line line{start, newline < 0 ? text.size() : newline, newline < 0 ? text.size() : newline + 1};
    if (line.end > line.start && text[line.end - 1] == '\r')
        --line.end;
    return line;
}

// tagLength is set even on a miss, and the match may not run past `limit` (the line end).
bool startsWith(QByteArrayView text, qsizetype pos, qsizetype limit, const char *tag, qsizetype &tagLength)
{
    tagLength = qsizetype(qstrlen(tag));
    return limit - pos >= tagLength && text.sliced(pos, tagLength) == QByteArrayView(tag, tagLength);
}

bool onlyBlanks(QByteArrayView text, qsizetype pos, qsizetype end)
{
    while (pos < end && isBlank(text[pos]))
        ++pos;
    return pos == end;
}

QByteArray utf16WithNul(const QString &text)
{
    // The buffer is one unit longer than the text and starts zeroed, so the final two bytes stay
    // as the UTF-16 terminator.
    QByteArray bytes((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Reads at most `maxDigits` hex digits into *value; false when there is none.
bool readHexNumber(QByteArrayView text, qsizetype &pos, qsizetype end, int maxDigits, quint32 *value)
{
    quint32 result = 0;
    int digits = 0;
    while (pos < end && hexValue(text[pos]) >= 0) {
        // Leading zeros count as digits, so "000000001" (nine digits) fails even though its value
        // fits. pos is left advanced on failure.
        if (++digits > maxDigits)
            return false;
        result = result * 16 + quint32(hexValue(text[pos++]));
    }
    *value = result;
    return digits > 0;
}

bool parseHexData(QByteArrayView text, Line line, qsizetype pos, QByteArray *data, qsizetype &end, QString &error)
{
    for (;;) {
        while (pos < line.end && hexValue(text[pos]) >= 0) {
            unsigned byte = 0;
            // A byte may be written with any number of digits while its value stays at or below
            // ff: "0ff" is accepted and "100" is rejected. Commas between bytes are optional.
            while (pos < line.end && hexValue(text[pos]) >= 0) {
                byte = byte * 16 + unsigned(hexValue(text[pos++]));
                if (byte > 0xFF) {
                    error = QStringLiteral("a byte of hex data is larger than ff");
                    return false;
                }
            }
            // With no buffer the bytes are only validated.
            if (data)
                data->append(char(byte));
            while (pos < line.end && isBlank(text[pos]))
                ++pos;
            if (pos < line.end && text[pos] == ',')
                ++pos;
            while (pos < line.end && isBlank(text[pos]))
                ++pos;
        }
        if (pos == line.end) {
            end = line.next;
            return true;
        }
        // A continuation is a '\' followed by nothing but blanks up to the line end.
        if (text[pos] != '\\' || !onlyBlanks(text, pos + 1, line.end)) {
            error = QStringLiteral("unexpected text in hex data");
            return false;
        }
        if (line.next >= text.size()) {
            error = QStringLiteral("hex data ends after a line continuation");
            return false;
        }
        line = lineAt(text, line.next);
        // end moves forward before the next line is read, so on a later error the caller still
        // skips every line consumed so far.
        end = line.next;
        pos = line.start;
        while (pos < line.end && isBlank(text[pos]))
            ++pos;
    }
}

} // namespace

bool WineRegistryValueLine::parse(QByteArrayView text, qsizetype lineStart, Parsed &out, qsizetype &end,
                                  QString &error, bool withData)
{
    // end starts at the first line's next offset and only hex data moves it further, so string and
    // dword values always span one line.
    const Line line = lineAt(text, lineStart);
    end = line.next;
    // Limits the escape parser to text before this line's end, so an unterminated quote fails here
    // instead of reading into the next line.
    const QByteArrayView content = text.first(line.end);
    qsizetype pos = line.start;
    while (pos < line.end && isBlank(text[pos]))
        ++pos;

    // Cleared first so a failed parse leaves no data from a previous call in `out`.
    out.value = RegistryValue{};
    if (pos < line.end && text[pos] == '@') {
        out.name.clear();
        ++pos;
    } else if (pos < line.end && text[pos] == '"') {
        ++pos;
        const auto result = WineRegistryEscape::parse(content, pos, '"', out.name);
        if (result == WineRegistryEscape::Result::Unterminated) {
            error = QStringLiteral("the value name has no closing quote");
            return false;
        }
        if (result == WineRegistryEscape::Result::InvalidUtf8) {
            error = QStringLiteral("the value name is not valid UTF-8");
            return false;
        }
    } else {
        error = QStringLiteral("a value line must start with '\"' or '@'");
        return false;
    }

    // Only spaces and tabs may surround '=', unlike the wider isBlank used at line start and end.
    while (pos < line.end && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos >= line.end || text[pos] != '=') {
        error = QStringLiteral("'=' is missing after the value name");
        return false;
    }
    ++pos;
    while (pos < line.end && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;

    struct StringTag
    {
        const char *tag;
        quint32 type;
    };
    // Each tag is tried as a prefix in turn; a bare '"' is REG_SZ, and str(2)/str(7) select
    // ExpandSz and MultiSz.
    static const StringTag stringTags[] = {
        {"\"", RegistryValue::Sz},
        {"str:\"", RegistryValue::Sz},
        {"str(2):\"", RegistryValue::ExpandSz},
        {"str(7):\"", RegistryValue::MultiSz},
    };
    qsizetype tagLength = 0;
    for (const StringTag &tag : stringTags) {
        if (!startsWith(text, pos, line.end, tag.tag, tagLength))
            continue;
        pos += tagLength;
        // Data that is only checked reuses one buffer instead of allocating per value.
        thread_local QString scratch;
        QString local;
        QString &data = withData ? local : scratch;
        const auto result = WineRegistryEscape::parse(content, pos, '"', data);
        if (result == WineRegistryEscape::Result::Unterminated) {
            error = QStringLiteral("the string has no closing quote");
            return false;
        }
        if (result == WineRegistryEscape::Result::InvalidUtf8) {
            error = QStringLiteral("the string is not valid UTF-8");
            return false;
        }
        if (!onlyBlanks(text, pos, line.end)) {
            error = QStringLiteral("unexpected text after the string");
            return false;
        }
        out.value.type = tag.type;
        if (withData)
            out.value.data = utf16WithNul(data);
        return true;
    }

    if (startsWith(text, pos, line.end, "dword:", tagLength)) {
        pos += tagLength;
        quint32 number = 0;
        if (!readHexNumber(text, pos, line.end, 8, &number) || !onlyBlanks(text, pos, line.end)) {
            error = QStringLiteral("dword data must be 1 to 8 hex digits");
            return false;
        }
        out.value.type = RegistryValue::Dword;
        if (withData) {
            // Stored as the 4 little-endian bytes of the number, e.g. dword:1 gives 01 00 00 00.
            out.value.data.resize(4);
            qToLittleEndian<quint32>(number, out.value.data.data());
        }
        return true;
    }

    if (startsWith(text, pos, line.end, "hex:", tagLength)) {
        out.value.type = RegistryValue::Binary;
        pos += tagLength;
    } else if (startsWith(text, pos, line.end, "hex(", tagLength)) {
        pos += tagLength;
        quint32 type = 0;
        // The type is any number of up to 8 hex digits, e.g. "hex(2):" gives type 2 with the data
        // kept as raw bytes.
        if (!readHexNumber(text, pos, line.end, 8, &type) || !startsWith(text, pos, line.end, "):", tagLength)) {
            error = QStringLiteral("hex(type): needs a hex type number");
            return false;
        }
        out.value.type = type;
        pos += tagLength;
    } else {
        error = QStringLiteral("unknown value type");
        return false;
    }
    return parseHexData(text, line, pos, withData ? &out.value.data : nullptr, end, error);
}

QByteArray WineRegistryValueLine::format(QStringView name, const RegistryValue &value)
{
    QByteArray out;
    qsizetype count = 0;
    // An empty name is written as the default value '@'. count tracks the column on the current
    // output line for the hex wrapping below.
    if (!name.isEmpty()) {
        out += '"';
        count = 1 + WineRegistryEscape::append(out, name, '"', '"');
        out += "\"=";
        count += 2;
    } else {
        out += "@=";
        count = 2;
    }

    const QByteArray &data = value.data;
    const bool isString = value.type == RegistryValue::Sz || value.type == RegistryValue::ExpandSz
        || value.type == RegistryValue::MultiSz;
    // Only properly terminated strings are written as text.
    if (isString && data.size() >= 2 && data.size() % 2 == 0 && data.at(data.size() - 1) == 0
        && data.at(data.size() - 2) == 0) {
        if (value.type != RegistryValue::Sz)
            out += "str(" + QByteArray::number(value.type, 16) + "):";
        const qsizetype units = data.size() / 2;
        QString text(units, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(data.constData(), units, text.data());
        out += '"';
        WineRegistryEscape::append(out, text, '"', '"');
        out += "\"\n";
        return out;
    }
    if (value.type == RegistryValue::Dword && data.size() == 4) {
        out += "dword:" + QByteArray::number(qFromLittleEndian<quint32>(data.constData()), 16).rightJustified(8, '0')
            + '\n';
        return out;
    }

    // Reached by Binary, any other type, and by strings or dwords whose data does not fit the text
    // forms above.
    const QByteArray tag = value.type == RegistryValue::Binary ? QByteArray("hex:")
                                                               : "hex(" + QByteArray::number(value.type, 16) + "):";
    out += tag;
    count += tag.size();
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data.at(i));
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
        count += 2;
        if (i < data.size() - 1) {
            out += ',';
            // A line is broken after a comma once the column passes 76, and the continuation is
            // indented by two spaces. With "@=hex:" (column 6) each byte adds 3, so the first line
            // holds 24 bytes (column 78) and each continuation line holds 25 (column 77). Empty
            // data gives just the tag and "\n".
            if (++count > 76) {
                out += "\\\n  ";
                count = 2;
            }
        }
    }
    out += '\n';
    return out;
}
