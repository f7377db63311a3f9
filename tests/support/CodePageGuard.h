#pragma once

// Sets the process-wide code pages for one test and puts the locale's values
// back when it ends.

#include "platform/CodePageSettings.h"

class CodePageGuard
{
public:
    // An `oem` of 0 keeps the locale's OEM page.
    explicit CodePageGuard(int ansi, int legacyAnsi = 1252, int oem = 0)
    {
        CodePageSettings::setAnsiCodePage(ansi);
        CodePageSettings::setLegacyAnsiCodePage(legacyAnsi);
        CodePageSettings::setOemCodePage(oem);
    }
    ~CodePageGuard() { CodePageSettings::reset(); }
    CodePageGuard(const CodePageGuard &) = delete;
    CodePageGuard &operator=(const CodePageGuard &) = delete;
};
