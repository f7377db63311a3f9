/*
 * Converts between QString and Windows code pages through iconv, with UTF-16LE as the Unicode
 * side, and checks bytes for ASCII or strict UTF-8. encode and decode take a per-thread cached
 * descriptor and convert in 4 KB chunks. On each bad sequence they emit a replacement (DefaultChar
 * or U+FFFD), reset the descriptor and carry on, so neither stops part way. An unknown page falls
 * back to UTF-8 in both.
 */
#include "CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <unordered_map>

namespace {

// Maps a code page number to an iconv name; nullptr marks a page not handled here.
const char *iconvName(int codePage)
{
    switch (codePage) {
    case CodePage::Utf8: return "UTF-8";
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    default: return nullptr;
    }
}

// Owns one iconv conversion descriptor.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false on an invalid or incomplete
    // input sequence, leaving *in at the offending byte.
    bool convert(const char **in, size_t *inLeft, QByteArray &out)
    {
        char buffer[4096];
        while (*inLeft > 0) {
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            // iconv advances *in and decrements *inLeft itself, so a failure leaves them at the
            // offending byte. Whatever it wrote before failing is appended first.
            const size_t rc = iconv(m_cd, const_cast<char **>(in), inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (rc != static_cast<size_t>(-1))
                continue;
            // E2BIG only means the buffer filled up; the loop flushes it and continues.
            if (errno == E2BIG)
                continue;
            return false;
        }
        return true;
    }

    void resetState()
    {
        if (valid())
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }

private:
    iconv_t m_cd;
};

// One conversion descriptor per direction and code page for each thread: opening
// iconv costs far more than a short conversion.
IconvHandle &cachedHandle(int codePage, bool toUnicode)
{
    // thread_local keeps descriptors from being shared between threads, since each iconv_t carries
    // conversion state.
    thread_local std::unordered_map<int, std::unique_ptr<IconvHandle>> decoders;
    thread_local std::unordered_map<int, std::unique_ptr<IconvHandle>> encoders;
    auto &cache = toUnicode ? decoders : encoders;
    std::unique_ptr<IconvHandle> &slot = cache[codePage];
    if (!slot) {
        const char *name = iconvName(codePage);
        slot = toUnicode ? std::make_unique<IconvHandle>("UTF-16LE", name ? name : "UTF-8")
                         : std::make_unique<IconvHandle>(name ? name : "UTF-8", "UTF-16LE");
    }
    // A previous call may have left the descriptor mid-sequence. Resetting it makes each
    // conversion start from the initial state.
    slot->resetState();
    return *slot;
}

} // namespace

bool CodePage::isAscii(const char *data, qsizetype size)
{
    // Whole words or-ed together without a branch: the compiler vectorises it.
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    quint64 bits = 0;
    qsizetype i = 0;
    // Eight bytes per step, then the tail one byte at a time. For example, 13 bytes take one word
    // and five single bytes.
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        bits |= word;
    }
    for (; i < size; ++i)
        bits |= static_cast<unsigned char>(data[i]);
    return (bits & kHighBits) == 0;
}

bool CodePage::isSupported(int codePage)
{
    const char *name = iconvName(codePage);
    // Opening a fresh handle checks that the installed iconv actually knows the name.
    return name && IconvHandle(name, "UTF-16LE").valid();
}

QByteArray CodePage::encode(const QString &text, int codePage)
{
    IconvHandle &cd = cachedHandle(codePage, false);
    QByteArray out;
    if (!cd.valid())
        return out;
    out.reserve(text.size());
    const char *in = reinterpret_cast<const char *>(text.utf16());
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    while (!cd.convert(&in, &inLeft, out)) {
        // Skip the unit (or pair) that has no form in this page.
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4) {
            const char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8));
            if (QChar::isLowSurrogate(next))
                skip = 4;
        }
        // min keeps the skip within what remains of the input.
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        // One replacement goes out per skipped character, so a surrogate pair becomes one
        // DefaultChar.
        out.append(DefaultChar);
        cd.resetState();
    }
    return out;
}

QString CodePage::decode(const QByteArray &bytes, int codePage)
{
    // Every supported page keeps ASCII as it is.
    if (CodePage::isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    IconvHandle &cd = cachedHandle(codePage, true);
    QByteArray out;
    if (!cd.valid())
        return QString();
    out.reserve(bytes.size() * 2);
    const char *in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    const char16_t replacement = 0xFFFD;
    while (!cd.convert(&in, &inLeft, out)) {
        // Skips exactly one input byte per failure. A byte the page cannot start a sequence with
        // gives one U+FFFD, and conversion resumes at the next byte.
        ++in;
        --inLeft;
        out.append(reinterpret_cast<const char *>(&replacement), 2);
        cd.resetState();
    }
    // out holds UTF-16LE units, so half its byte count is the character count. Reading those units
    // as QChar assumes a little-endian host.
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size() / 2);
}

bool CodePage::isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        // C0 and C1 are excluded because they can only start overlong two-byte forms.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead needs extra continuation bytes after it. With 3 bytes left and extra equal to
        // 3, end - p is 3, so the sequence is cut short.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms, values past U+10FFFF and surrogates. For example, E0 80 80
        // decodes to 0, which is below 0x800.
        const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}
