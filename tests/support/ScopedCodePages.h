#pragma once

#include "platform/CodePageSettings.h"

// Code-page overrides made in a scope go when it ends: the pages follow the
// locale again, as they do when a test starts.
class ScopedCodePages
{
public:
    ScopedCodePages() = default;
    ~ScopedCodePages() { CodePageSettings::reset(); }
    ScopedCodePages(const ScopedCodePages &) = delete;
    ScopedCodePages &operator=(const ScopedCodePages &) = delete;
};
