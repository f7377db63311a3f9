#pragma once

// Overrides the process-wide code pages for a scope; when it ends (a failing
// assertion included) they follow the locale again.

#include "platform/CodePageSettings.h"

class ScopedCodePages
{
public:
    ScopedCodePages() = default;
    ~ScopedCodePages() { CodePageSettings::reset(); }
    ScopedCodePages(const ScopedCodePages &) = delete;
    ScopedCodePages &operator=(const ScopedCodePages &) = delete;

    ScopedCodePages &ansi(int codePage)
    {
        CodePageSettings::setAnsiCodePage(codePage);
        return *this;
    }
    ScopedCodePages &legacyAnsi(int codePage)
    {
        CodePageSettings::setLegacyAnsiCodePage(codePage);
        return *this;
    }
    ScopedCodePages &oem(int codePage)
    {
        CodePageSettings::setOemCodePage(codePage);
        return *this;
    }
};
