/*
 * Builds the command line for an IDE compiler and runs it through the base tool. Build checks the
 * compiler folder and writes "-H -B" with the quoted project file, followed by each option line.
 * It takes the executable from BinPath plus the compiler's file name and runs in the project's own
 * folder.
 */
#include "TkvDCC.h"

#include "platform/WindowsPath.h"
#include "toolchain/KvTextHelpers.h"

TkvDCC::TkvDCC(const QString &APath, const WinePathMapper &paths) : TkvCustomCommandLineTool(paths), FBinPath(APath) {}

QString TkvDCC::CompilerFileName(TDCCType type)
{
    switch (type) {
    case DCC32: return QStringLiteral("DCC32.EXE");
    case DCC64: return QStringLiteral("DCC64.EXE");
    case DCCOSX: return QStringLiteral("DCCOSX.EXE");
    }
    return QString();
}

void TkvDCC::AppendOptions()
{
    for (const QString &line : std::as_const(FOptions))
        FCommand += QLatin1Char(' ') + line;
}

bool TkvDCC::Build(const QString &ProjectFile)
{
    FCommand.clear();
    if (!Paths().folderExists(FBinPath))
        return false;
    FCommand = QStringLiteral("-H -B \"") + ProjectFile + QStringLiteral("\" ");
    AppendOptions();
    // The name is appended directly, so FBinPath must already end with '\'.
    FAppEXE = FBinPath + CompilerFileName(FDCCType);
    FCurrentDirectory = StripTrailingBackslash(ExtractWindowsFilePath(ProjectFile));
    return Execute();
}

QString ExtractWindowsFilePath(const QString &path)
{
    return WindowsPath::folderOf(path);
}
