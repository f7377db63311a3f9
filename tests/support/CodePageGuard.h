#pragma once

// Sets the process-wide code pages for one test and puts the locale's values
// back when it ends.

#include "platform/CodePageSettings.h"

class CodePageGuard
{
public:
    explicit CodePageGuard(int ansi, int legacyAnsi = 1252)
    {
        CodePageSettings::setAnsiCodePage(ansi);
        CodePageSettings::setLegacyAnsiCodePage(legacyAnsi);
    }
    ~CodePageGuard() { CodePageSettings::reset(); }
    CodePageGuard(const CodePageGuard &) = delete;
    CodePageGuard &operator=(const CodePageGuard &) = delete;
};
