/*
 * Implements the Delphi-style text helpers: trimming of code points up to U+0020, and integer
 * parsing shared by both widths through one template. The parser accumulates in the unsigned type
 * of the same width and checks each digit against a limit, so overflow is caught before it
 * happens.
 */
#include "DelphiText.h"

#include "platform/EConvertError.h"

#include <limits>
#include <type_traits>

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
        digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        digit = u - u'A' + 10;
    // Letters pass the range tests above but give 10 to 15, which base 10 rejects, so "1A" fails
    // as decimal.
    return digit < base ? digit : -1;
}

// Length of a hexadecimal prefix ("$", "x", "X", "0x", "0X") at position i, or 0.
qsizetype hexPrefixLength(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        return 1;
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        return 2;
    return 0;
}

template <typename T>
T parseInteger(const QString &text)
{
    using U = std::make_unsigned_t<T>;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype prefix = hexPrefixLength(text, i);
    const int base = prefix ? 16 : 10;
    i += prefix;
    // A sign or prefix with no digits after it ("-", "$", "0x") and an empty text fail here.
    if (i == n)
        throw EConvertError::invalidValue(text, "integer");

    // Decimal text must fit the signed range; hexadecimal text is a bit pattern.
    const U limit = prefix ? std::numeric_limits<U>::max()
                           : U(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
    U value = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        // Equivalent to value * base + digit > limit without overflowing. For "2147483648" at the
        // last digit: value 214748364 > (2147483647 - 8) / 10 = 214748363, so it throws.
        if (digit < 0 || value > (limit - U(digit)) / U(base))
            throw EConvertError::invalidValue(text, "integer");
        value = value * U(base) + U(digit);
    }
    // Unsigned negation wraps, so the cast below gives two's complement: "-2147483648" becomes
    // INT_MIN.
    if (negative)
        value = U(0) - value;
    return static_cast<T>(value);
}

} // namespace

QStringView DelphiText::trimControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

QString DelphiText::trimControls(const QString &text)
{
    const QStringView trimmed = trimControls(QStringView(text));
    // An uncut text is returned itself, keeping its shared data.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

qint32 DelphiText::StrToInt(const QString &text)
{
    return parseInteger<qint32>(text);
}

qint64 DelphiText::StrToInt64(const QString &text)
{
    return parseInteger<qint64>(text);
}
