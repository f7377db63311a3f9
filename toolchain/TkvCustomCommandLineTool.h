#pragma once

#include "platform/WinePathMapper.h"
#include "toolchain/KvToolEvents.h"

#include <QString>

// Base of every console tool of an IDE: starts the program with its output
// captured and reports through the two events.
class TkvCustomCommandLineTool
{
public:
    // Paths of the tool are Windows paths, mapped through `paths`.
    explicit TkvCustomCommandLineTool(const WinePathMapper &paths = WinePathMapper()) : FPaths(paths) {}
    virtual ~TkvCustomCommandLineTool() = default;
    TkvCustomCommandLineTool(const TkvCustomCommandLineTool &) = delete;
    TkvCustomCommandLineTool &operator=(const TkvCustomCommandLineTool &) = delete;

    // Starts the tool, waits for it and fires OnCommandComplete.
    virtual bool Run();
    // False without any event when there is no program to start.
    virtual bool Execute();

    const TOnTextCallBack &OnTextCallBack() const { return FTextCallBack; }
    void SetOnTextCallBack(TOnTextCallBack value) { FTextCallBack = std::move(value); }
    const TOnCommandComplete &OnCommandComplete() const { return FCommandComplete; }
    void SetOnCommandComplete(TOnCommandComplete value) { FCommandComplete = std::move(value); }

    const QString &AppEXE() const { return FAppEXE; }
    const QString &Command() const { return FCommand; }
    const QString &CurrentDirectory() const { return FCurrentDirectory; }

protected:
    // The line receiver of every run: hands the line to OnTextCallBack, and on
    // a suspended worker first waits until it is resumed.
    void DoTextCallBack(const QString &Text);
    const WinePathMapper &Paths() const { return FPaths; }

    QString FAppEXE;
    QString FCommand;
    QString FCurrentDirectory;
    TOnTextCallBack FTextCallBack;
    TOnCommandComplete FCommandComplete;

private:
    WinePathMapper FPaths;
};
