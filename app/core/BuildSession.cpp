/*
 * Runs single-project and group builds and installs on worker threads and reports them on the
 * user-interface thread. Each command method stores a Command and starts one of two TkvThread
 * objects. Each thread has three callbacks: start refuses the command or snapshots a BuildRequest
 * and calls BeginRun, execute compiles, installs or launches from that snapshot, and terminate
 * calls EndRun and shows the result. Compiler output reaches the LogBatcher through tool events
 * installed once, and the batcher's batches feed the problems model. A worker reaches the UI
 * thread through OnUiThread, which blocks until the work is done, or PostSignal, which does not
 * block; setting m_closing makes the waits and Pause give up.
 */
#include "app/core/BuildSession.h"

#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "app/core/BuildProblemsModel.h"
#include "app/core/CleanupCommand.h"
#include "app/core/GroupBuildOrder.h"
#include "app/core/LogBatcher.h"
#include "app/core/MainState.h"
#include "app/core/PathParts.h"
#include "app/core/ProgramLauncher.h"
#include "app/core/PublicUnit.h"
#include "app/core/RegistryChanges.h"
#include "app/core/SoundPlayer.h"
#include "app/core/UndoJournal.h"
#include "platform/WindowsPath.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/PeResourceReader.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The line break put into every message text built here.
const QString kLineBreak = QStringLiteral("\r\n");

// A call to the user-interface thread that a worker waits for.
struct PendingCall
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

QStringList searchFolders(const QString &searchPath)
{
    // Empty pieces are dropped: "a;;b;" gives two folders, and an empty path gives none, which
    // CheckSearchPath then accepts.
    return searchPath.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// The sentence printed by an edition without a command-line compiler; the DCC callback searches
// for it minus its last character.
const QString BuildSession::NoCommandLineCompiler =
    QStringLiteral("This version of the product does not support command line compiling.");

BuildSession::BuildSession(AppContext &ctx, QObject *parent)
    : QObject(parent),
      m_ctx(ctx),
      m_launcher(std::make_unique<ProgramLauncher>()),
      m_log(std::make_unique<LogBatcher>()),
      m_problems(std::make_unique<BuildProblemsModel>(ctx.Mapper())),
      m_thread(std::make_unique<TkvThread>()),
      m_groupThread(std::make_unique<TkvThread>())
{
    // The problems list reads its rows from the lines itself.
    m_log->SetReadProblems(false);
    connect(m_log.get(), &LogBatcher::batchReady, m_problems.get(), &BuildProblemsModel::AddEntries);
    // compileStarted is emitted once per compile from the before-build event. The rows added after
    // it are tied to that project's folder (the project file's path via ExtractFilePath) and its
    // search folders.
    connect(this, &BuildSession::compileStarted, m_problems.get(), [this](const QString &project, const QStringList &folders) {
        m_problems->SetProject(ExtractFilePath(project), folders);
    });

    // Single-project thread: start checks the command and takes the snapshot, execute does the
    // work, terminate reports. The group thread below is wired the same way to its own methods.
    m_thread->SetOnStart([this](int &, bool &Start) { SingleStart(Start); });
    m_thread->SetOnExecute([this](int) { SingleExecute(); });
    m_thread->SetOnTerminate([this](QObject *) { SingleTerminate(); });
    m_groupThread->SetOnStart([this](int &, bool &Start) { GroupStart(Start); });
    m_groupThread->SetOnExecute([this](int) { GroupExecute(); });
    m_groupThread->SetOnTerminate([this](QObject *) { GroupTerminate(); });
    InstallToolEvents();
    // An install waits for Wine like every registry change; the wait is told here while a run is on.
    connect(&ctx.Changes(), &RegistryChanges::status, this, [this](const QString &text) {
        // Status texts pass only while a run executes, but an empty text goes through at any time.
        if (m_executing || text.isEmpty())
            emit statusChanged(text);
    });
}

BuildSession::~BuildSession()
{
    // A worker waiting for an answer gives up; the workers end before the
    // tools lose the events that point here.
    m_closing = true;
    m_thread.reset();
    m_groupThread.reset();
    TkvDelphiTools &tools = m_ctx.DelphiTools();
    // The events installed in InstallToolEvents capture this, so they are cleared before the
    // session is gone.
    tools.SetOnBuildBefore(nullptr);
    tools.SetOnDCCTextCallBack(nullptr);
    tools.SetOnExecuteError(nullptr);
}

void BuildSession::SetLauncher(std::unique_ptr<ProgramLauncher> launcher)
{
    // Replaces the launcher StartProgram uses; the previous one is destroyed here.
    m_launcher = std::move(launcher);
}

void BuildSession::InstallToolEvents()
{
    TkvDelphiTools &tools = m_ctx.DelphiTools();
    // Called when tools.Build starts a compile. It resets the log's run state for that compile and
    // announces the project and its search folders.
    tools.SetOnBuildBefore([this, &tools](TkvDelphiTool *) {
        m_log->StartRun();
        const QString project = tools.ProjectFile();
        const QStringList folders = searchFolders(tools.SearchPath());
        // OnUiThread flushes the log before emitting. Lines of the previous compile therefore
        // reach the problems model under the previous project, and only later lines get this one.
        OnUiThread([&] { emit compileStarted(project, folders); });
    });
    // Every compiler line goes to the log; a line containing the sentence also sets the flag
    // BuildProject checks once Build returns.
    tools.SetOnDCCTextCallBack([this, sentence = NoCommandLineCompiler.chopped(1)](const QString &Text) {
        if (Text.contains(sentence))
            m_noCommandLineSeen = true;
        m_log->Append(Text);
    });
    tools.SetOnExecuteError([this](TDelphiVersion, const QString &VersionName, std::int32_t, const QString &ErrorInfo) {
        // Ask waits for the dialog call on the UI thread unless the session is closing.
        Ask(VersionName + QStringLiteral(" 该版本执行操作失败.") + kLineBreak + ErrorInfo, mtWarning);
    });
}

// --- commands ---------------------------------------------------------------

bool BuildSession::Build()
{
    // Plain build with no run and no install. The value returned is m_executing as it stands once
    // Execute returns, which is also true while an earlier run is still going.
    m_command = Command{false, false, std::nullopt, false};
    m_thread->Execute();
    return m_executing;
}

bool BuildSession::BuildAndRun()
{
    m_command = Command{true, false, std::nullopt, false};
    m_thread->Execute();
    return m_executing;
}

bool BuildSession::Install()
{
    m_command = Command{false, true, std::nullopt, false};
    m_thread->Execute();
    return m_executing;
}

// An empty Group makes GroupStart warn and start nothing.
bool BuildSession::RunGroup(const std::optional<NbGroup> &Group, bool Install, bool DependencyOrder)
{
    m_command = Command{false, Install, Group, DependencyOrder};
    m_groupThread->Execute();
    return m_executing;
}

bool BuildSession::ProjectComplete() const
{
    // Reports the log's view of the current compile; every BuildProject resets it through
    // StartRun, so within a group it refers to the latest member.
    return m_log->RunComplete();
}

bool BuildSession::WaitForEnd(std::chrono::milliseconds timeout)
{
    if (!m_executing)
        return true;
    // The event loop sleeps until something happens: a waiting caller takes
    // no processor time from the run.
    QEventLoop loop;
    // Quits the loop when executingChanged reports false, which EndRun emits.
    const QMetaObject::Connection ended = connect(this, &BuildSession::executingChanged, &loop, [&loop](bool executing) {
        if (!executing)
            loop.quit();
    });
    // The timer ends the wait after timeout; the result then tells whether the run ended anyway.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(ended);
    return !m_executing;
}

// --- start and end (UI thread) ----------------------------------------------

void BuildSession::BeginRun()
{
    emit runStarted();
    // Problems and log are reset before m_executing turns true, so anything reacting to
    // executingChanged sees an empty run.
    m_problems->Clear();
    m_log->StartRun();
    m_ctx.PlaySound(SoundPlayer::Click);
    m_messageText.clear();
    // The no-command-line warning is given at most once per run, also for a group with many
    // members.
    m_noCommandLineReported = false;
    m_executing = true;
    emit executingChanged(true);
}

void BuildSession::EndRun()
{
    m_log->flush();
    m_executing = false;
    emit executingChanged(false);
}

void BuildSession::SingleStart(bool &Start)
{
    Start = false;
    // Checked against the main state as it is now; the snapshot is only taken once both checks
    // pass.
    if (!m_ctx.FileExists(m_ctx.Main().ProjectFile())) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"无工程可编译."), mtWarning, mbOKOnly);
        return;
    }
    // A second command while a run executes only warns, and m_request is left as it was.
    if (m_executing) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"DCC正在执行中."), mtWarning, mbOKOnly);
        return;
    }
    m_request = BuildRequest::FromContext(m_ctx);
    m_request.RunExe = m_command.RunExe;
    m_request.Install = m_command.Install;
    BeginRun();
    Start = true;
}

void BuildSession::GroupStart(bool &Start)
{
    const std::optional<NbGroup> &group = m_command.Group;
    Start = false;
    if (!group) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"无选中组项目."), mtWarning, mbOKOnly);
        return;
    }
    if (m_executing) {
        m_ctx.SoundMessageDlg(QStringLiteral(u"DCC正在执行中."), mtWarning, mbOKOnly);
        return;
    }
    // BeginRun comes before the group's search path is written, so the options change happens
    // while m_executing is already true.
    BeginRun();
    // The group's own search path of its platform replaces the build options' one.
    const int platform = group->Group.DelphiPlatForm;
    const QString paths[] = {group->Group.DefaultSearchPath32, group->Group.DefaultSearchPath64,
                             group->Group.DefaultSearchPathOsx};
    // For example, DelphiPlatForm 1 with a non-empty DefaultSearchPath64 overwrites the Win64
    // field of the build options themselves before the snapshot below copies it. An empty group
    // path leaves the field as it was.
    if (platform >= 0 && platform < 3 && !paths[platform].isEmpty())
        m_ctx.Build().SetSearchPath(platform, paths[platform]);
    m_request = BuildRequest::FromContext(m_ctx);
    m_request.Group = group;
    m_request.Install = m_command.Install;
    m_request.DependencyOrder = m_command.DependencyOrder;
    Start = true;
}

void BuildSession::SingleTerminate()
{
    EndRun();
    // complete refers to the last compile of the run.
    const bool complete = ProjectComplete();
    m_ctx.PlaySound(complete ? SoundPlayer::Success : SoundPlayer::Warning);
    const QString result = m_messageText;
    if (!m_request.DeleteTemporaryFiles) {
        if (!result.isEmpty())
            ShowResultMessage(result);
    } else {
        QString prefix;
        if (!result.isEmpty()) {
            // Two line breaks are added, then the part after the first '|' is taken, which drops
            // the S or E kind: "S|text" becomes "text" followed by the two breaks.
            m_messageText += kLineBreak + kLineBreak;
            prefix = m_messageText.section(QLatin1Char('|'), 1);
        }
        // Cleans the project's folder; the second argument is true unless the program was to be
        // started.
        const CleanupCommand::Outcome outcome =
            CleanupCommand(m_ctx).Run(ExtractFilePath(m_request.ProjectFile), !m_request.RunExe, prefix);
        // The result rides in the report; without a report it is shown on its own.
        if (!outcome.ReportShown && !result.isEmpty())
            ShowResultMessage(result);
    }
    emit runFinished(complete);
}

void BuildSession::GroupTerminate()
{
    EndRun();
    m_ctx.PlaySound(SoundPlayer::Success);
    if (m_request.DeleteTemporaryFiles) {
        CleanupCommand cleanup(m_ctx);
        // Each member's folder is cleaned in turn with no prefix, and the outcomes are not looked
        // at.
        for (const TNbGroupNode &member : m_request.Group->Members)
            cleanup.Run(ExtractFilePath(member.Filename), false, QString());
        m_messageText += QStringLiteral(u"已清楚所有工程下的 Delphi临时文件.");
    }
    // The group report is shown after every group run: the count line and one line per member, as
    // GroupExecute built them.
    m_ctx.SoundMessageDlg(m_messageText, mtInformation, mbOKOnly);
    // The version's own folders come back, unless a project-info file set them.
    m_ctx.Main().ChangeVersion(m_ctx.Main().VersionIndex());
    emit runFinished(ProjectComplete());
}

void BuildSession::ShowResultMessage(const QString &Text)
{
    // The message is everything after the kind, so a reason may hold "|" too.
    const QString kind = Text.section(QLatin1Char('|'), 0, 0);
    const QString message = Text.section(QLatin1Char('|'), 1);
    m_ctx.SoundMessageDlg(message, kind == QLatin1String("S") ? mtInformation : mtWarning, mbOKOnly);
}

// --- work (worker thread) ---------------------------------------------------

void BuildSession::SingleExecute()
{
    // Runs on the worker and reads only m_request, which was copied in SingleStart.
    const QString path = m_request.ProjectFile;
    if (!m_request.Install) {
        BuildProject(path);
        // The program starts only when this compile completed.
        if (m_request.RunExe && ProjectComplete())
            StartProgram(path);
    } else if (m_request.IsPackage) {
        QString why;
        if (InstallProject(path, &why))
            m_messageText = QStringLiteral(u"S|安装组件包成功.");
        else
            m_messageText = QStringLiteral(u"E|安装组件包失败.") + (why.isEmpty() ? QString() : kLineBreak + why);
    }
}

void BuildSession::GroupExecute()
{
    QString error;
    // With dependency order, an ordering failure returns no members; its error then heads the
    // report, and the count stays 0.
    const QList<TNbGroupNode> members = MembersInOrder(&error);
    QString lines = error.isEmpty() ? QString() : error + kLineBreak;
    int count = 0;
    // m_closing stops the loop between members; the member in progress is finished first.
    for (qsizetype i = 0; i < members.size() && !m_closing; ++i) {
        const TNbGroupNode &member = members.at(i);
        ++count;
        // Posted without waiting, so count, total and name are copied into the lambda while the
        // worker moves on.
        PostSignal([this, count, total = int(members.size()), name = member.NbName] {
            emit groupProgress(count, total, name);
        });
        bool succeeded = false;
        QString why;
        if (!m_request.Install) {
            BuildProject(member.Filename);
            succeeded = ProjectComplete();
            lines += member.NbName + (succeeded ? QStringLiteral(u" 工程编译成功.") : QStringLiteral(u"工程编译失败."));
        } else {
            succeeded = InstallProject(member.Filename, &why);
            lines += member.NbName + (succeeded ? QStringLiteral(u" 组件包安装成功.") : QStringLiteral(u"组件包安装失败."));
            if (!succeeded && !why.isEmpty())
                lines += kLineBreak + QStringLiteral("    ") + why;
        }
        lines += kLineBreak;
        // After the member's last line, before the gap to the next one.
        OnUiThread([&] { emit memberFinished(count, member.NbName, member.Filename, succeeded, why); });
        if (!m_request.Install)
            m_log->AppendBlankLine();
        // There is no pause after the last member.
        if (i + 1 < members.size())
            Pause(m_waits.BetweenProjects);
    }
    m_messageText = QStringLiteral(u"共编译: ") + QString::number(count) + QStringLiteral(u" 个.") + kLineBreak + lines;
}

QList<TNbGroupNode> BuildSession::MembersInOrder(QString *Error) const
{
    const QList<TNbGroupNode> &members = m_request.Group->Members;
    // Without dependency order the members run in the group's own order.
    if (!m_request.DependencyOrder)
        return members;
    const TTargetPlatforms platform = PlatformOfName(m_request.PlatformName);
    // The reader evaluates package requirements with the predefined symbols and compiler version
    // of the requested version and platform.
    const PackageRequiresReader reader(PackageRequiresReader::PredefinedSymbols(m_request.Version, platform),
                                       PackageRequiresReader::CompilerVersionOf(m_request.Version));
    const GroupBuildOrder::Result order = GroupBuildOrder::Order(members, reader, m_ctx.Mapper());
    if (!order.Ok()) {
        *Error = order.Error;
        return {};
    }
    QList<TNbGroupNode> ordered;
    // order.Order holds positions into members: {2, 0, 1} builds the third member first.
    for (int position : order.Order)
        ordered << members.at(position);
    return ordered;
}

bool BuildSession::CheckOutputPaths() const
{
    // Checks the four output fields, Output to DCUOut; an empty field is not checked.
    for (int tag = BuildOptions::Output; tag <= BuildOptions::DCUOut; ++tag) {
        const QString folder = m_request.Field(tag);
        if (!folder.isEmpty() && !m_ctx.FolderExists(folder))
            return false;
    }
    return true;
}

bool BuildSession::CheckSearchPath(int PlatformIndex) const
{
    for (const QString &folder : searchFolders(m_request.SearchPath(PlatformIndex))) {
        if (!m_ctx.FolderExists(folder))
            return false;
    }
    return true;
}

bool BuildSession::BuildProject(const QString &Path)
{
    // Not complete until this project's compiler says so, also when no
    // compiler runs (a group member must not inherit the one before's result).
    m_log->StartRun();
    if (!CheckOutputPaths()) {
        Ask(QStringLiteral(u"输出路径错误."), mtError);
        return false;
    }
    if (!CheckSearchPath(m_request.PlatformIndex)) {
        Ask(QStringLiteral(u"搜索路径错误."), mtError);
        return false;
    }
    // Pause comes back early when the session is closing.
    Pause(m_waits.BeforeCompile);

    TkvDelphiTools &tools = m_ctx.DelphiTools();
    // Every tool setting is taken from the snapshot and set again before each compile, so all
    // members of a group get the same values.
    tools.SetBuildTargetVersion(m_request.Version);
    tools.SetBuilConfigurations(m_request.Debug ? BcDebug : BcRelease);
    tools.SetTargetPlatforms(PlatformOfName(m_request.PlatformName));
    tools.SetProjectFile(Path);
    tools.SetBplOutput(m_request.Field(BuildOptions::Bplout));
    tools.SetOutput(m_request.Field(BuildOptions::Output));
    tools.SetDcpOutput(m_request.Field(BuildOptions::DCPOut));
    tools.SetDcuOutput(m_request.Field(BuildOptions::DCUOut));
    // Any other platform index leaves the tool's search path as it was.
    if (m_request.PlatformIndex >= 0 && m_request.PlatformIndex < 3)
        tools.SetSearchPath(m_request.SearchPath(m_request.PlatformIndex));
    tools.SetOptions(m_request.DccOptions);

    // Reset for each compile; the DCC callback sets it while Build runs.
    m_noCommandLineSeen = false;
    const bool built = tools.Build();
    // Such an edition prints its one line and ends; without this the run
    // would end as a failure no one explains.
    if (m_noCommandLineSeen && !m_noCommandLineReported) {
        m_noCommandLineReported = true;
        Ask(QStringLiteral("%1 cannot compile from the command line: this edition of Delphi has no command-line "
                           "compiler (\"%2\"). Build the project in the IDE, or use an edition that includes the "
                           "command-line compilers.")
                .arg(m_request.VersionName, NoCommandLineCompiler),
            mtWarning);
    }
    return built;
}

bool BuildSession::InstallProject(const QString &Path, QString *Why)
{
    // A failed or incomplete compile ends the install without setting a reason.
    if (!BuildProject(Path) || !ProjectComplete())
        return false;
    Pause(m_waits.BeforeInstall);
    // The .bpl is looked for in the Bplout folder, or beside the project when that folder does not
    // exist.
    const QString bpl = GetBuildOutFile(m_request, Path, QStringLiteral(".bpl"));
    TkvDelphiTools &tools = m_ctx.DelphiTools();
    // An index outside the tools list fails without a reason.
    if (m_request.ToolIndex < 0 || m_request.ToolIndex >= tools.DelphiToolCount())
        return false;
    TkvDelphiTool &tool = *tools.DelphiTools(m_request.ToolIndex);

    // The IDE is a 32-bit program: a 64-bit design package cannot be loaded,
    // so it is not registered (the build itself stands).
    const std::optional<quint16> machine = PeResourceReader::readMachine(HostPath(bpl));
    // When readMachine gives no value, the comparison is false and registration goes on.
    if (machine == MachineAmd64) {
        *Why = QStringLiteral("%1 is a 64-bit package. The IDE is a 32-bit program and cannot load it, so it was "
                              "built but not registered; install the package's Win32 build.")
                   .arg(bpl);
        return false;
    }

    // Kept in the undo journal: the management dialog can take the install back.
    return m_ctx.Changes().Apply(tool, UndoJournal::InstallKeys(tool, bpl), QStringLiteral(u"安装组件包 ") + bpl,
                                 [&] { return RegisterPackage(tool, bpl, Why); });
}

bool BuildSession::RegisterPackage(TkvDelphiTool &tool, const QString &bpl, QString *Why)
{
    QString registered;
    // A package already registered under the same name is uninstalled first, so the new file takes
    // its place.
    if (FindInstalledPackage(tool, ExtractFileNameOnly(bpl, false, true), registered))
        tool.UnInstall(registered);
    QString description = ReadPackageDescription(bpl, m_ctx.Mapper());
    // An empty description is replaced so the entry always carries some text.
    if (description.isEmpty())
        description = QStringLiteral("(untitled)");
    if (!tool.AddPackage(bpl, description, Why))
        return false;

    // A version without other platforms has one search path: the disabled
    // Win64 and OSX fields do not apply to it.
    const int platforms = MainState::OffersAllPlatforms(tool) ? 3 : 1;
    // With AddSearchPathAll, each platform the version offers gets its own field's path; when
    // platforms is 1, only the Win32 path is added. Otherwise only the requested platform's path
    // is added, and nothing at all when that index lies beyond what the version offers.
    if (m_request.AddSearchPathAll) {
        for (int p = 0; p < platforms; ++p)
            tool.AddSearchPath(m_request.SearchPath(p), static_cast<TDelphiPlatform>(p));
    } else if (m_request.PlatformIndex >= 0 && m_request.PlatformIndex < platforms) {
        tool.AddSearchPath(m_request.SearchPath(m_request.PlatformIndex),
                           static_cast<TDelphiPlatform>(m_request.PlatformIndex));
    }
    return true;
}

void BuildSession::StartProgram(const QString &Path)
{
    Pause(m_waits.BeforeRun);
    const QString exe = GetBuildOutFile(m_request, Path, QStringLiteral(".exe"));
    // With no exe at the derived path, nothing is launched and nothing is shown.
    if (!m_ctx.FileExists(exe))
        return;
    QString error;
    // A launch failure is shown as a warning, and the worker waits for it.
    if (!m_launcher->Start(ProgramLauncher::ForProgram(HostPath(exe), m_ctx.Mapper().prefix()), &error))
        Ask(error, mtWarning);
}

QString BuildSession::GetBuildOutFile(const BuildRequest &Request, const QString &Filename, const QString &Ext) const
{
    // Only ".bpl" picks the Bplout field; any other extension uses Output. A field that names no
    // existing folder falls back to the folder of Filename.
    const QString field = Request.Field(Ext == QLatin1String(".bpl") ? BuildOptions::Bplout : BuildOptions::Output);
    const QString folder = m_ctx.FolderExists(field) ? field : ExtractFilePath(Filename);
    return WindowsPath::join(folder, ExtractFileNameOnly(Filename, false, false) + Ext);
}

QString BuildSession::HostPath(const QString &WindowsPath) const
{
    return m_ctx.HostPath(WindowsPath);
}

// --- the user-interface thread from a worker --------------------------------

void BuildSession::OnUiThread(const std::function<void()> &work)
{
    // On the session's own thread the work runs at once, after the same log flush.
    if (QThread::currentThread() == thread()) {
        m_log->flush();
        work();
        return;
    }
    auto call = std::make_shared<PendingCall>();
    // From a worker, the work is queued to the session's thread. The worker then waits on the
    // condition variable, waking every 50 ms to check whether the session is closing.
    QMetaObject::invokeMethod(
        this,
        [this, call, &work] {
            m_log->flush();
            work();
            // finished is set under the mutex before notifying, so the worker cannot miss the
            // change between its check and its wait.
            std::lock_guard lock(call->mutex);
            call->finished = true;
            call->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(call->mutex);
    // A closing session runs no more calls; the worker then goes on unanswered.
    while (!call->finished && !m_closing)
        call->done.wait_for(lock, 50ms);
}

// Signals go out on the user-interface thread only, so that their receivers
// there may connect and disconnect while a worker runs.
void BuildSession::PostSignal(std::function<void()> emitter)
{
    // Queued and not waited for, so the emitter must hold its own copies of what it sends.
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

void BuildSession::Ask(const QString &Msg, TMsgDlgType Type)
{
    // The dialog is shown on the UI thread, and the calling worker waits for it.
    OnUiThread([&] { m_ctx.SoundMessageDlg(Msg, Type, mbOKOnly); });
}

void BuildSession::Pause(std::chrono::milliseconds time)
{
    // Sleeps in slices of at most 50 ms toward a steady-clock deadline, returning early once
    // m_closing is set; 120 ms sleeps 50, 50 and then 20.
    const auto end = std::chrono::steady_clock::now() + time;
    while (!m_closing) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= 0ms)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, 50ms));
    }
}
