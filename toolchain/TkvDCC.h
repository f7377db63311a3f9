#pragma once

#include "platform/WinePathMapper.h"
#include "toolchain/DelphiVersionTable.h"
#include "toolchain/TkvCustomCommandLineTool.h"

#include <QStringList>

// One of an IDE's command-line compilers: its folder, the option lines of the
// next compile and which compiler runs.
class TkvDCC : public TkvCustomCommandLineTool
{
public:
    explicit TkvDCC(const QString &APath, const WinePathMapper &paths = WinePathMapper());

    // The compiler file name of a compiler kind.
    static QString CompilerFileName(TDCCType type);

    const QStringList &Options() const { return FOptions; }
    void SetOptions(const QStringList &value) { FOptions = value; }
    TDCCType DCCType() const { return FDCCType; }
    void SetDCCType(TDCCType value) { FDCCType = value; }
    const QString &BinPath() const { return FBinPath; }

    // Compiles ProjectFile (a Windows path) in its own folder. False, without
    // any event, when the compiler folder does not exist.
    virtual bool Build(const QString &ProjectFile);

protected:
    // Appends " " + line for every option line to the command.
    void AppendOptions();

    QString FBinPath;
    QStringList FOptions;
    TDCCType FDCCType = DCC32;
};

// The folder part of a Windows path, with its trailing '\' ("D:\Work\a.dpr" ->
// "D:\Work\", "D:\a.dpr" -> "D:\").
QString ExtractWindowsFilePath(const QString &path);
