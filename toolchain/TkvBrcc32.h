/*
 * Declares the resource-compiler tool. Brcc32File is the executable, RCFile the script's Windows
 * path, RCText its content, and Options the switches placed before the file name, which are "-r"
 * unless changed.
 */
#pragma once

#include "toolchain/TkvCustomCommandLineTool.h"

// Writes a resource script from memory and runs the IDE's resource compiler on it.
class TkvBrcc32 : public TkvCustomCommandLineTool
{
public:
    explicit TkvBrcc32(const WinePathMapper &paths = WinePathMapper());

    bool Run() override;
    bool Execute() override;

    const QString &Brcc32File() const { return FAppEXE; }
    void SetBrcc32File(const QString &value) { FAppEXE = value; }
    const QString &RCFile() const { return FRCFile; }
    void SetRCFile(const QString &value) { FRCFile = value; }
    const QString &RCText() const { return FRCText; }
    void SetRCText(const QString &value) { FRCText = value; }
    const QString &Options() const { return FOptions; }
    void SetOptions(const QString &value) { FOptions = value; }
    // A working folder lets Execute run even when the script is empty.
    void SetCurrentDirectory(const QString &value) { FCurrentDirectory = value; }

private:
    QString FRCFile;
    QString FRCText;
    QString FOptions;
};
