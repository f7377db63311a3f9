#pragma once

#include "tools/standin/ResourceEntry.h"

#include <QByteArray>
#include <QList>

// Writes a small but valid PE image: PE32 for x86, PE32+ for x64, with an optional
// code section (its start is the entry point) and an optional resource section.
class PeImageWriter
{
public:
    enum class Machine { X86, X64 };
    enum class Kind { Executable, Library };
    static constexpr quint16 GuiSubsystem = 2;
    static constexpr quint16 ConsoleSubsystem = 3;

    struct Image
    {
        Machine machine = Machine::X86;
        Kind kind = Kind::Executable;
        quint16 subsystem = GuiSubsystem;
        QByteArray code;
        QList<ResourceEntry> resources;
        quint32 timeStamp = 0;
    };

    // Code that returns 0 at once; the same bytes work on x86 and x64.
    static QByteArray returnZeroCode();

    static QByteArray build(const Image &image);
};
