/*
 * Writes the in-memory resource script to RCFile, then runs the resource compiler on it. Execute
 * refuses when there is no executable, or when both the script and the working folder are empty.
 * Run clears the command and writes the file atomically. It throws EToolError when the target
 * folder is missing or the write fails, and otherwise passes Options followed by RCFile as the
 * command.
 */
#include "TkvBrcc32.h"

#include "platform/AtomicFileWriter.h"
#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "toolchain/EToolError.h"
#include "toolchain/RunConsoleProcess.h"

#include <QFileInfo>

TkvBrcc32::TkvBrcc32(const WinePathMapper &paths) : TkvCustomCommandLineTool(paths), FOptions(QStringLiteral("-r")) {}

bool TkvBrcc32::Execute()
{
    if (FAppEXE.isEmpty() || (FRCText.isEmpty() && FCurrentDirectory.isEmpty()))
        return false;
    return Run();
}

bool TkvBrcc32::Run()
{
    FCommand.clear();
    const QString hostFile = HostPathOf(FRCFile, Paths());
    if (hostFile.isEmpty() || !QFileInfo(QFileInfo(hostFile).absolutePath()).isDir())
        throw EToolError(QStringLiteral(u"无法产生RC文件的目录."));
    // The script is read by a Windows program, so it goes out in the ANSI page
    // such a program uses.
    const QByteArray bytes = CodePage::encode(FRCText + QStringLiteral("\r\n"), CodePageSettings::legacyAnsiCodePage());
    QString error;
    if (!AtomicFileWriter::write(hostFile, bytes, &error))
        throw EToolError(error);
    FCommand = FOptions + QLatin1Char(' ') + FRCFile;
    return TkvCustomCommandLineTool::Run();
}
