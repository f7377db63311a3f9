#include "TkvCustomCommandLineTool.h"

#include "toolchain/RunConsoleProcess.h"
#include "toolchain/TExecuteThread.h"

bool TkvCustomCommandLineTool::Execute()
{
    if (FAppEXE.isEmpty())
        return false;
    return Run();
}

bool TkvCustomCommandLineTool::Run()
{
    QStringList OutStrings;
    QStringList ErrorsStrings;
    // The runner always gets a receiver, so it always splits lines.
    const bool Success = RunConsoleProcess(
        FAppEXE, FCommand, &OutStrings, &ErrorsStrings, [this](const QString &Text) { DoTextCallBack(Text); },
        FCurrentDirectory, FPaths);
    if (FCommandComplete)
        FCommandComplete(OutStrings, ErrorsStrings, Success);
    return Success;
}

void TkvCustomCommandLineTool::DoTextCallBack(const QString &Text)
{
    // A suspended build hands on no line until it is resumed.
    TExecuteThread::WaitWhileSuspended();
    if (FTextCallBack)
        FTextCallBack(Text);
}
