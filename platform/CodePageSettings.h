#pragma once

#include <QByteArray>

// The process-wide code pages. Defaults follow the locale the way Wine picks
// them (the locale's pages when it is installed, else 1252/437); every value
// can be overridden (for a setting or a test).
class CodePageSettings
{
public:
    // "The system ANSI code page": the page the program writes its own text
    // files in. UTF-8 on Linux unless overridden.
    static int ansiCodePage();
    static void setAnsiCodePage(int codePage);

    // The ANSI page a Windows program under Wine uses for this locale: what
    // tools write into a pipe, and what files written on Windows were saved in.
    static int legacyAnsiCodePage();
    static void setLegacyAnsiCodePage(int codePage);

    // The OEM code page for this locale (a Windows console pipe carries it).
    static int oemCodePage();
    static void setOemCodePage(int codePage);

    // Back to the values the locale gives.
    static void reset();

    // Wine's choice for a locale name such as "de_DE.UTF-8" (C/POSIX/unknown → en)
    // when the host has that locale installed.
    static int legacyAnsiForLocale(const QByteArray &locale);
    static int oemForLocale(const QByteArray &locale);
    // Whether the host can load the locale; Wine falls back to 1252/437 when not.
    static bool isLocaleInstalled(const QByteArray &locale);
    // LC_ALL, then LC_CTYPE, then LANG.
    static QByteArray currentLocale();
};
