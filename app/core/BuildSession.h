#pragma once

#include "app/core/BuildRequest.h"
#include "app/core/NbGroup.h"
#include "app/core/Prompter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppContext;
class BuildProblemsModel;
class LogBatcher;
class ProgramLauncher;
class TkvDelphiTool;
class TkvThread;

// The program's runs of the compiler, without any window: a single build,
// build and run, or install of the open project on one worker, and the build
// or install of every member of a group on a second one. The main window and
// the command line drive it alike.
//
// A command checks on the calling (user-interface) thread whether it may
// start, takes a BuildRequest snapshot, clears the log and starts the worker;
// the worker reads only that snapshot. The compiler's lines reach Log() (a
// LogBatcher) in order and the problems among them Problems(). At the end,
// back on the user-interface thread, the session plays the sound, shows the
// result and cleans the compiler's leftovers when the setting is on.
//
// Everything it asks or says goes through the context's Prompter and
// SoundPlayer, always on the user-interface thread: a worker that must ask
// waits for the answer there, after the log has shown every line before it.
//
// Create and use it on the user-interface thread; its signals come there too.
// It must go before the context's tools component (the context owns it and
// sees to that).
class BuildSession : public QObject
{
    Q_OBJECT

public:
    // The fixed waits of a run; tests and benchmarks shorten them.
    struct Waits
    {
        std::chrono::milliseconds BeforeCompile{300};
        std::chrono::milliseconds BeforeInstall{200};
        std::chrono::milliseconds BetweenProjects{1000};
        std::chrono::milliseconds BeforeRun{1000};
    };

    // The line an edition without command-line compilers prints, and stops.
    static const QString NoCommandLineCompiler;
    // The machine type of a 64-bit x86 image (a package the IDE cannot load).
    static constexpr quint16 MachineAmd64 = 0x8664;

    explicit BuildSession(AppContext &ctx, QObject *parent = nullptr);
    ~BuildSession() override;

    void SetWaits(const Waits &waits) { m_waits = waits; }
    const Waits &GetWaits() const { return m_waits; }
    // Starts built programs and the editor; tests replace it.
    ProgramLauncher &Launcher() { return *m_launcher; }
    void SetLauncher(std::unique_ptr<ProgramLauncher> launcher);

    LogBatcher &Log() { return *m_log; }
    BuildProblemsModel &Problems() { return *m_problems; }

    // --- commands (user-interface thread); false when no run started --------
    bool Build();       // 编译
    bool BuildAndRun(); // 编译运行
    bool Install();     // 安装组件
    // 编译所有 / 安装所有组件: every member of Group in order (or in the order
    // their package requirements give), 1000 ms apart. Without a group: the
    // warning that none is selected.
    bool RunGroup(const std::optional<NbGroup> &Group, bool Install, bool DependencyOrder = false);

    // --- state --------------------------------------------------------------
    bool Executing() const { return m_executing; }
    // The completion line came in the last compiler run.
    bool ProjectComplete() const;
    // The status text the last run left: "S|..." or "E|..." for a single
    // install, the count and one line per member for a group run.
    const QString &MessageText() const { return m_messageText; }
    // Processes events until no run is active; false when the time ran out.
    bool WaitForEnd(std::chrono::milliseconds timeout);

    // The expected output file of a build: the BPL output folder (for ".bpl")
    // or the output folder (for anything else) when that folder exists,
    // otherwise the project's folder; the file name up to its first dot + Ext.
    QString GetBuildOutFile(const BuildRequest &Request, const QString &Filename, const QString &Ext) const;
    // "S|text" in an information box; any other kind in a warning box.
    void ShowResultMessage(const QString &Text);

signals:
    // A run has started and its log is empty: the views clear theirs.
    void runStarted();
    // A compiler run starts for a project (Windows path) with this search
    // path; every line of the compile before it has been delivered.
    void compileStarted(const QString &ProjectFile, const QStringList &SearchFolders);
    // A group run has reached member Index (from 1) of Count.
    void groupProgress(int Index, int Count, const QString &Name);
    // A group member's build or install has ended: every line of it has been
    // delivered. Why: the reason an install gave, when it failed with one.
    void memberFinished(int Index, const QString &Name, const QString &ProjectFile, bool Succeeded, const QString &Why);
    // What the run waits for now (Wine to finish before a registry change);
    // empty when the wait is over.
    void statusChanged(const QString &Text);
    void runFinished(bool Complete);
    void executingChanged(bool Executing);

private:
    // Start and end handlers (UI thread), work (worker thread).
    void SingleStart(bool &Start);
    void SingleExecute();
    void SingleTerminate();
    void GroupStart(bool &Start);
    void GroupExecute();
    void GroupTerminate();
    void BeginRun();
    void EndRun();

    // Worker side.
    bool BuildProject(const QString &Path);
    bool InstallProject(const QString &Path, QString *Why);
    // Replaces an older registration of the package, registers it and adds the search paths.
    bool RegisterPackage(TkvDelphiTool &tool, const QString &bpl, QString *Why);
    bool CheckOutputPaths() const;
    bool CheckSearchPath(int PlatformIndex) const;
    void StartProgram(const QString &Path);
    QList<TNbGroupNode> MembersInOrder(QString *Error) const;
    void InstallToolEvents();

    // Runs work on the user-interface thread after the log has caught up, and
    // waits for it when called from a worker (unless the session is closing).
    void OnUiThread(const std::function<void()> &work);
    // Emits a signal on the user-interface thread, in order, without waiting.
    void PostSignal(std::function<void()> emitter);
    void Ask(const QString &Msg, TMsgDlgType Type);
    // Sleeps on the worker; cut short when the session is closing.
    void Pause(std::chrono::milliseconds time);
    QString HostPath(const QString &WindowsPath) const;

    AppContext &m_ctx;
    Waits m_waits;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::atomic<bool> m_closing{false};
    std::unique_ptr<LogBatcher> m_log;
    std::unique_ptr<BuildProblemsModel> m_problems;

    // What the last command asked for, read by the start handler (UI thread).
    struct Command
    {
        bool RunExe = false;
        bool Install = false;
        std::optional<NbGroup> Group;
        bool DependencyOrder = false;
    };
    Command m_command;
    // Written on the UI thread before a worker starts, read by that worker.
    BuildRequest m_request;
    // Written by the worker, read on the UI thread after it ended.
    QString m_messageText;
    bool m_noCommandLineReported = false;
    std::atomic<bool> m_noCommandLineSeen{false};

    // UI thread only.
    bool m_executing = false;

    // Last: they end their workers before anything above goes.
    std::unique_ptr<TkvThread> m_thread;
    std::unique_ptr<TkvThread> m_groupThread;
};
