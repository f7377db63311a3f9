/*
 * Parses a resource script into ResourceEntry records. A tokenizer cuts the text into words,
 * numbers, strings and symbols. statement reads either a LANGUAGE setting or a resource's name and
 * type, and resource reads memory options and the data, which comes inline in a BEGIN/END or brace
 * block or from a file through the loader callback. Icons are split into one entry per image plus
 * a group entry, bitmaps lose their file header, and other data is stored as read. The current
 * language and the next icon id carry over between statements, and the first failure stops parsing
 * with its line recorded.
 */
#include "RcScriptParser.h"

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

#include <QtEndian>

namespace {

// End marks both the end of the text and an unterminated string.
enum class Kind { End, Word, Number, String, WideString, Symbol };

struct Token
{
    Kind kind = Kind::End;
    QString text;       // a string's content with escapes applied; a word as written
    QString raw;        // a string's content as written (file names use it)
    quint32 value = 0;  // a number's value
    bool wide = false;  // a number with the L suffix
    int line = 1;

    // Matching ignores case, so "begin" opens a block just as "BEGIN" does.
    bool isWord(const char *word) const { return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
    bool isSymbol(char c) const { return kind == Kind::Symbol && text == QLatin1Char(c); }
    bool opensBlock() const { return isSymbol('{') || isWord("BEGIN"); }
    bool closesBlock() const { return isSymbol('}') || isWord("END"); }
};

bool isWordChar(QChar c)
{
    // Dots, backslashes, colons and slashes count as word characters, so an unquoted path such as
    // C:\res\app.ico reads as one word. Numbers also start out as words.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('\\')
           || c == QLatin1Char(':') || c == QLatin1Char('/');
}

// Refused by name whether they appear as the first word or as the type word.
const char *const kUnsupportedTypes[] = {"ACCELERATORS", "CURSOR", "DIALOG", "DIALOGEX", "DLGINIT", "FONT",
                                         "MENU", "MENUEX", "MESSAGETABLE", "STRINGTABLE", "TOOLBAR", "VERSIONINFO"};

// The option word ORs in `set` and then masks out `clear`.
struct MemoryOption
{
    const char *word;
    quint16 set;
    quint16 clear;
};

// Opposing words such as PRELOAD and LOADONCALL act on the same bit, so whichever comes later in
// the script wins.
const MemoryOption kMemoryOptions[] = {
    {"PRELOAD", 0x0040, 0},  {"LOADONCALL", 0, 0x0040}, {"MOVEABLE", 0x0010, 0}, {"FIXED", 0, 0x0010},
    {"PURE", 0x0020, 0},     {"IMPURE", 0, 0x0020},     {"DISCARDABLE", 0x1000, 0},
};

} // namespace

// The script cut into words, numbers, strings and the symbols { } , ; comments and
// preprocessor lines never reach the parser.
class RcScriptParser::Tokens
{
public:
    // Only a reference to the text is kept, so the script must outlive the tokenizer.
    explicit Tokens(const QString &text) : m_text(text) {}

    // A token waiting from peek is handed out first, so peek followed by next yields the same
    // token once.
    Token next()
    {
        if (m_peeked) {
            Token t = std::move(*m_peeked);
            m_peeked.reset();
            return t;
        }
        return read();
    }

    // The reference stays valid only until the next call to next.
    const Token &peek()
    {
        if (!m_peeked)
            m_peeked = read();
        return *m_peeked;
    }

    QString error() const { return m_error; }

private:
    // Past the end this returns a null QChar, which equals none of the characters tested, so
    // lookahead never reads out of range.
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }

    void skipBlanks()
    {
        for (;;) {
            const QChar c = at(m_pos);
            if (c == QLatin1Char('\n')) {
                ++m_line;
                ++m_pos;
                m_lineStart = true;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('#') && m_lineStart) {
                // Stops before the newline, so the next pass still counts the line.
                while (m_pos < m_text.size() && at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('/')) {
                while (m_pos < m_text.size() && at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
                m_pos += 2;
                while (m_pos < m_text.size() && !(at(m_pos) == QLatin1Char('*') && at(m_pos + 1) == QLatin1Char('/'))) {
                    if (at(m_pos) == QLatin1Char('\n'))
                        ++m_line;
                    ++m_pos;
                }
                // An unterminated block comment ends at the end of the text instead of past it.
                m_pos = qMin(m_pos + 2, m_text.size());
            } else {
                return;
            }
        }
    }

    Token read()
    {
        skipBlanks();
        // Cleared so that a later '#' on the same line is read as a symbol.
        m_lineStart = false;
        Token t;
        t.line = m_line;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = at(m_pos);
        // For L" the L is skipped so readString starts at the quote.
        if ((c == QLatin1Char('L') || c == QLatin1Char('l')) && at(m_pos + 1) == QLatin1Char('"')) {
            ++m_pos;
            readString(t);
            t.kind = Kind::WideString;
        } else if (c == QLatin1Char('"')) {
            readString(t);
        } else if (isWordChar(c)) {
            const qsizetype start = m_pos;
            while (isWordChar(at(m_pos)))
                ++m_pos;
            t.text = m_text.mid(start, m_pos - start);
            t.kind = Kind::Word;
            // The word is read greedily first; readNumber may then turn it into a number.
            readNumber(t);
        } else {
            // Any other character is a one-character symbol, such as { } , or ;.
            t.kind = Kind::Symbol;
            t.text = c;
            ++m_pos;
        }
        return t;
    }

    // A word that is a decimal or 0x number, with an optional L or U suffix.
    static void readNumber(Token &t)
    {
        QString digits = t.text;
        // Strips any mix of trailing L and U: "10UL" becomes "10" with wide set. Requiring size >
        // 1 keeps a lone "L" whole.
        while (digits.size() > 1 && (digits.endsWith(QLatin1Char('L'), Qt::CaseInsensitive)
                                     || digits.endsWith(QLatin1Char('U'), Qt::CaseInsensitive))) {
            t.wide = t.wide || digits.endsWith(QLatin1Char('L'), Qt::CaseInsensitive);
            digits.chop(1);
        }
        bool ok = false;
        const qulonglong value = digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                     ? digits.mid(2).toULongLong(&ok, 16)
                                     : digits.toULongLong(&ok, 10);
        // A result needs a leading digit and a 32-bit value. "0x1F" gives 31, while "CALL" loses
        // its L, fails to parse and stays a word with wide reset.
        if (ok && value <= 0xFFFFFFFFull && digits.at(0).isDigit()) {
            t.kind = Kind::Number;
            t.value = quint32(value);
        } else {
            t.wide = false;
        }
    }

    // A doubled quote is one literal quote. A newline or the end of text inside a string records
    // an error and yields End, which stops the parser.
    void readString(Token &t)
    {
        t.kind = Kind::String;
        ++m_pos; // opening quote
        for (;;) {
            if (m_pos >= m_text.size() || at(m_pos) == QLatin1Char('\n')) {
                m_error = QStringLiteral("Unterminated string");
                t.kind = Kind::End;
                return;
            }
            const QChar c = at(m_pos++);
            if (c == QLatin1Char('"')) {
                if (at(m_pos) != QLatin1Char('"'))
                    return;
                ++m_pos;
                t.text.append(c);
                t.raw.append(c);
            } else if (c == QLatin1Char('\\')) {
                readEscape(t);
            } else {
                t.text.append(c);
                t.raw.append(c);
            }
        }
    }

    // raw keeps escapes as written for file names, while text gets them decoded: "\\" puts one
    // backslash in text and two in raw.
    void readEscape(Token &t)
    {
        const QChar c = at(m_pos);
        t.raw.append(QLatin1Char('\\'));
        if (c == QLatin1Char('\\')) {
            ++m_pos;
            t.text.append(c); // "\\" stands for one backslash, in names of files too
            return;
        }
        // The two strings run in parallel: n, r, t, a, b and a quote map to newline, carriage
        // return, tab, bell, backspace and a quote.
        static const QString simple = QStringLiteral("nrtab\"");
        static const QString values = QStringLiteral("\n\r\t\a\b\"");
        if (const qsizetype i = simple.indexOf(c); i >= 0) {
            ++m_pos;
            t.text.append(values.at(i));
            t.raw.append(c);
            return;
        }
        // \x takes up to four hex digits and a plain escape up to three octal digits, so "\101"
        // and "\x41" both give 'A'. "\8" or a bare \x reads no digits and drops to the unknown
        // case.
        if (c == QLatin1Char('x') || c.isDigit()) {
            const bool hex = c == QLatin1Char('x');
            const qsizetype start = hex ? m_pos + 1 : m_pos;
            qsizetype end = start;
            while (end - start < (hex ? 4 : 3) && (hex ? isHexDigit(at(end)) : at(end).isDigit() && at(end) < QLatin1Char('8')))
                ++end;
            if (end > start) {
                t.text.append(QChar(char16_t(m_text.mid(start, end - start).toUInt(nullptr, hex ? 16 : 8))));
                t.raw.append(m_text.mid(m_pos, end - m_pos));
                m_pos = end;
                return;
            }
        }
        // An unknown escape keeps its backslash, as in a path.
        t.text.append(QLatin1Char('\\'));
    }

    static bool isHexDigit(QChar c)
    {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    // Starts true so a '#' on the first line counts as a preprocessor line.
    bool m_lineStart = true;
    std::optional<Token> m_peeked;
    QString m_error;
};

// `language` applies to resources until a LANGUAGE statement changes it.
RcScriptParser::RcScriptParser(FileLoader loader, int narrowCodePage, quint16 language)
    : m_loader(std::move(loader)), m_codePage(narrowCodePage), m_language(language)
{
}

// Overwrites any earlier problem. It returns false so callers can return its result directly.
bool RcScriptParser::fail(int line, const QString &message)
{
    m_problem = Problem{line, message};
    return false;
}

bool RcScriptParser::parse(const QString &script)
{
    Tokens tokens(script);
    while (tokens.peek().kind != Kind::End) {
        if (!statement(tokens)) {
            // A broken string ends the token stream; say so rather than what went missing.
            if (!tokens.error().isEmpty())
                m_problem->message = tokens.error();
            return false;
        }
    }
    // An unterminated string met between statements looks like the end to the loop, so its error
    // is reported here.
    if (!tokens.error().isEmpty())
        return fail(tokens.peek().line, tokens.error());
    return true;
}

bool RcScriptParser::statement(Tokens &tokens)
{
    const Token first = tokens.next();
    if (first.isWord("LANGUAGE")) {
        const Token primary = tokens.next();
        const bool comma = tokens.next().isSymbol(',');
        const Token sub = tokens.next();
        if (primary.kind != Kind::Number || !comma || sub.kind != Kind::Number)
            return fail(first.line, QStringLiteral("LANGUAGE needs two numbers"));
        // The sub-language goes above ten primary bits: LANGUAGE 9, 1 gives (1 << 10) | 9 = 1033.
        m_language = quint16((sub.value << 10) | (primary.value & 0x3FF));
        return true;
    }
    // A symbol cannot start a statement, for example a stray '}'.
    if (first.kind == Kind::Symbol)
        return fail(first.line, QStringLiteral("Expecting resource name, found '%1'").arg(first.text));
    for (const char *type : kUnsupportedTypes) {
        if (first.isWord(type))
            return fail(first.line, QStringLiteral("%1 resources are not supported").arg(first.text.toUpper()));
    }
    // Numeric names keep only their low 16 bits; other names are kept as text as written.
    const ResourceId name =
        first.kind == Kind::Number ? ResourceId::fromNumber(quint16(first.value)) : ResourceId::fromText(first.text);
    const Token type = tokens.next();
    if (type.kind == Kind::End || type.kind == Kind::Symbol)
        return fail(first.line, QStringLiteral("Expecting resource type name"));
    for (const char *unsupported : kUnsupportedTypes) {
        if (type.isWord(unsupported))
            return fail(type.line, QStringLiteral("%1 resources are not supported").arg(type.text.toUpper()));
    }
    ResourceId typeId;
    // The three known words map to standard type ids. Other numbers are used as given, and other
    // words become text types.
    if (type.isWord("RCDATA"))
        typeId = ResourceId::fromNumber(ResourceEntry::RtRcData);
    else if (type.isWord("ICON"))
        typeId = ResourceId::fromNumber(ResourceEntry::RtIcon);
    else if (type.isWord("BITMAP"))
        typeId = ResourceId::fromNumber(ResourceEntry::RtBitmap);
    else if (type.kind == Kind::Number)
        typeId = ResourceId::fromNumber(quint16(type.value));
    else
        typeId = ResourceId::fromText(type.text);
    return resource(tokens, name, typeId, first.line);
}

bool RcScriptParser::resource(Tokens &tokens, const ResourceId &name, const ResourceId &type, int line)
{
    const bool icon = type == ResourceId::fromNumber(ResourceEntry::RtIcon);
    const bool bitmap = type == ResourceId::fromNumber(ResourceEntry::RtBitmap);
    // Icons default to moveable and discardable, everything else to moveable and pure.
    quint16 flags = icon ? ResourceEntry::Moveable | ResourceEntry::Discardable
                         : ResourceEntry::Moveable | ResourceEntry::Pure;
    // Options may come in any order and repeat. The table is rescanned until a pass matches
    // nothing, so the table order does not limit the script's order.
    for (bool more = true; more;) {
        more = false;
        for (const MemoryOption &option : kMemoryOptions) {
            if (tokens.peek().isWord(option.word)) {
                tokens.next();
                flags = quint16((flags | option.set) & ~option.clear);
                more = true;
            }
        }
    }

    std::optional<QByteArray> data;
    const Token source = tokens.next();
    if (source.opensBlock()) {
        if (icon || bitmap)
            return fail(source.line, QStringLiteral("An icon or bitmap must come from a file"));
        data = inlineData(tokens);
    } else if (source.kind == Kind::String || source.kind == Kind::Word) {
        // Quoted names pass raw so escape decoding cannot eat a path's backslashes; fileData then
        // collapses the doubled ones.
        data = fileData(source.kind == Kind::String ? source.raw : source.text, source.line);
    } else {
        return fail(line, QStringLiteral("Expecting a file name or BEGIN"));
    }
    if (!data)
        return false;

    if (icon)
        return addIcon(name, *data, flags, line);
    if (bitmap) {
        // The data must start with "BM" and hold at least the 14-byte file header, which is
        // dropped.
        if (data->size() < 14 || !data->startsWith("BM"))
            return fail(line, QStringLiteral("Invalid bitmap file"));
        data->remove(0, 14); // the file header is not part of the resource
    }
    m_entries.append(ResourceEntry{type, name, m_language, flags, *data});
    return true;
}

// Commas are optional separators. Narrow strings are encoded in the code page without a
// terminator, and wide strings as UTF-16LE. Numbers take 16 bits, or 32 with an L suffix: 5 gives
// 05 00, and 0x12345678L gives 78 56 34 12. Any other token fails, including the end of text.
std::optional<QByteArray> RcScriptParser::inlineData(Tokens &tokens)
{
    QByteArray data;
    for (;;) {
        const Token t = tokens.next();
        if (t.closesBlock())
            return data;
        if (t.isSymbol(','))
            continue;
        if (t.kind == Kind::String) {
            data.append(CodePage::encode(t.text, m_codePage));
        } else if (t.kind == Kind::WideString) {
            for (QChar c : t.text)
                LittleEndian::append16(data, c.unicode());
        } else if (t.kind == Kind::Number) {
            LittleEndian::append16(data, quint16(t.value));
            if (t.wide)
                LittleEndian::append16(data, quint16(t.value >> 16));
        } else {
            fail(t.line, t.kind == Kind::End ? QStringLiteral("Unexpected end of file in a data block")
                                             : QStringLiteral("Unexpected '%1' in a data block").arg(t.text));
            return std::nullopt;
        }
    }
}

std::optional<QByteArray> RcScriptParser::fileData(const QString &name, int line)
{
    QString fileName = name;
    // Each pair of backslashes becomes one: a\\b.ico is loaded as a\b.ico. Without a loader every
    // file counts as missing.
    fileName.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    std::optional<QByteArray> data = m_loader ? m_loader(fileName) : std::nullopt;
    if (!data)
        fail(line, QStringLiteral("File not found: %1").arg(fileName));
    return data;
}

bool RcScriptParser::addIcon(const ResourceId &name, const QByteArray &file, quint16 flags, int line)
{
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    const qsizetype size = file.size();
    // The header's first word must be 0 and its second 1, followed by the image count. Each image
    // has a 16-byte directory entry holding its length at byte 8 and its offset at byte 12.
    if (size < 6 || qFromLittleEndian<quint16>(bytes) != 0 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return fail(line, QStringLiteral("Invalid icon file"));
    const quint16 count = qFromLittleEndian<quint16>(bytes + 4);
    if (count == 0 || size < 6 + 16 * qsizetype(count))
        return fail(line, QStringLiteral("Invalid icon file"));

    QByteArray group;
    LittleEndian::append16(group, 0);
    LittleEndian::append16(group, 1);
    LittleEndian::append16(group, count);
    QList<ResourceEntry> images;
    for (quint16 i = 0; i < count; ++i) {
        const uchar *entry = bytes + 6 + 16 * i;
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        // Checked in 64 bits so that offset plus length cannot wrap.
        if (offset > quint64(size) || length > quint64(size) - offset)
            return fail(line, QStringLiteral("Invalid icon file"));
        // Ids keep counting across every icon in the script, so two icons never share an image id.
        const quint16 id = m_nextIconId++;
        images.append(ResourceEntry{ResourceId::fromNumber(ResourceEntry::RtIcon), ResourceId::fromNumber(id),
                                    m_language, flags, file.mid(offset, length)});
        // The group keeps the directory entry with the image's id in place of its offset.
        group.append(reinterpret_cast<const char *>(entry), 12);
        LittleEndian::append16(group, id);
    }
    // Images are added only once every entry has passed its checks, followed by the group under
    // the script's name. With two images the group is 6 + 2 × 14 = 34 bytes, and it also carries
    // the pure flag.
    m_entries.append(images);
    m_entries.append(ResourceEntry{ResourceId::fromNumber(ResourceEntry::RtGroupIcon), name, m_language,
                                   quint16(flags | ResourceEntry::Pure), group});
    return true;
}
