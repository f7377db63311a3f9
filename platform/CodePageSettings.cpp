#include "CodePageSettings.h"

#include "CodePage.h"

#include <QHash>

#include <atomic>
#include <cstdlib>
#include <locale.h>
#include <mutex>

namespace {

struct LocaleCodePages
{
    const char *language;
    int ansi;
    int oem;
};

// Wine's pairs for the languages our users run it under.
constexpr LocaleCodePages kLocalePages[] = {
    {"en", 1252, 437}, {"de", 1252, 850}, {"fr", 1252, 850}, {"es", 1252, 850},
    {"it", 1252, 850}, {"nl", 1252, 850}, {"pt", 1252, 850}, {"pl", 1250, 852},
    {"cs", 1250, 852}, {"hu", 1250, 852}, {"ru", 1251, 866}, {"uk", 1251, 866},
    {"ja", 932, 932},  {"ko", 949, 949},
};

const LocaleCodePages &pagesFor(const QByteArray &locale)
{
    const QByteArray lower = locale.toLower();
    if (lower.startsWith("zh")) {
        // Traditional Chinese locales use Big5.
        static const LocaleCodePages traditional{"zh", 950, 950};
        static const LocaleCodePages simplified{"zh", 936, 936};
        return lower.startsWith("zh_tw") || lower.startsWith("zh_hk") ? traditional : simplified;
    }
    for (const auto &entry : kLocalePages) {
        if (lower.startsWith(entry.language))
            return entry;
    }
    return kLocalePages[0];
}

// The pages Wine 8 picks, as observed: a locale named by LC_ALL gives its pages
// by name, installed or not; one named by LC_CTYPE or LANG only when the host
// has it, else Wine runs in the C locale, whose pages are those of English.
const LocaleCodePages &winePages()
{
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty())
        return pagesFor(all);
    const QByteArray locale = CodePageSettings::currentLocale();
    return CodePageSettings::isLocaleInstalled(locale) ? pagesFor(locale) : kLocalePages[0];
}

std::atomic<int> g_ansi{0};
std::atomic<int> g_legacyAnsi{0};
std::atomic<int> g_oem{0};

int valueOr(const std::atomic<int> &value, int fallback)
{
    const int v = value.load();
    return v != 0 ? v : fallback;
}

} // namespace

QByteArray CodePageSettings::currentLocale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return QByteArray(value);
    }
    return QByteArray("C");
}

bool CodePageSettings::isLocaleInstalled(const QByteArray &locale)
{
    // Loading a locale reads the locale archive: remember each answer.
    static std::mutex mutex;
    static QHash<QByteArray, bool> known;
    std::lock_guard guard(mutex);
    const auto found = known.constFind(locale);
    if (found != known.cend())
        return *found;
    const locale_t loaded = ::newlocale(LC_CTYPE_MASK, locale.constData(), locale_t(nullptr));
    if (loaded)
        ::freelocale(loaded);
    known.insert(locale, loaded != nullptr);
    return loaded != nullptr;
}

int CodePageSettings::legacyAnsiForLocale(const QByteArray &locale)
{
    return pagesFor(locale).ansi;
}

int CodePageSettings::oemForLocale(const QByteArray &locale)
{
    return pagesFor(locale).oem;
}

int CodePageSettings::ansiCodePage()
{
#ifdef Q_OS_WIN
    return valueOr(g_ansi, legacyAnsiCodePage());
#else
    return valueOr(g_ansi, CodePage::Utf8);
#endif
}

void CodePageSettings::setAnsiCodePage(int codePage)
{
    g_ansi = codePage;
}

int CodePageSettings::legacyAnsiCodePage()
{
    return valueOr(g_legacyAnsi, winePages().ansi);
}

void CodePageSettings::setLegacyAnsiCodePage(int codePage)
{
    g_legacyAnsi = codePage;
}

int CodePageSettings::oemCodePage()
{
    return valueOr(g_oem, winePages().oem);
}

void CodePageSettings::setOemCodePage(int codePage)
{
    g_oem = codePage;
}

void CodePageSettings::reset()
{
    g_ansi = 0;
    g_legacyAnsi = 0;
    g_oem = 0;
}
