/*
 * Handles key paths and names without regard to case: every comparison upper-cases one UTF-16 unit
 * at a time through upper(), so folded text keeps its length and ordering agrees with equalNames.
 */
#include "RegistryPath.h"

namespace {

// ASCII is folded directly; a surrogate stays as it is, and a unit whose upper case lies outside
// the BMP is kept, so each unit maps to exactly one unit.
inline char16_t upper(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') ? char16_t(unit - 0x20) : unit;
    if (QChar::isSurrogate(unit))
        return unit;
    const char32_t mapped = QChar::toUpper(char32_t(unit));
    return mapped > 0xFFFF ? unit : char16_t(mapped);
}

} // namespace

QString RegistryPath::normalized(QStringView path)
{
    QString result;
    result.reserve(path.size());
    for (QStringView part : path.tokenize(u'\\', Qt::SkipEmptyParts)) {
        if (!result.isEmpty())
            result += u'\\';
        result += part;
    }
    return result;
}

QString RegistryPath::folded(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = upper(text[i].unicode());
    return result;
}

QString RegistryPath::parentOf(QStringView path)
{
    // Software\Borland gives Software; a path without a backslash has no parent and gives an empty
    // string.
    const qsizetype slash = path.lastIndexOf(u'\\');
    return slash < 0 ? QString() : path.left(slash).toString();
}

QStringView RegistryPath::lastComponent(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'\\');
    return slash < 0 ? path : path.mid(slash + 1);
}

int RegistryPath::compareNames(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // The difference of folded units carries the order, so abc equals ABC; when all common
        // units match, the shorter name sorts first.
        const int diff = int(upper(a[i].unicode())) - int(upper(b[i].unicode()));
        if (diff != 0)
            return diff;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int RegistryPath::compareTreeOrder(QStringView a, QStringView b)
{
    // The separator sorts before every character, so a component that is a
    // prefix of its sibling comes first and a parent precedes its children.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ua = a[i].unicode();
        const char16_t ub = b[i].unicode();
        // The separator counts as -1, below every folded unit: comparing A\B with AB, index 1
        // gives -1 against 'B', so the child of A sorts before its sibling AB.
        const int ka = ua == u'\\' ? -1 : int(upper(ua));
        const int kb = ub == u'\\' ? -1 : int(upper(ub));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
