/*
 * Follows a run through the build session's signals. Log batches are echoed to the console, and a
 * run or member start restarts the clock. Each finished group member becomes a RunRecord copied
 * from the template. Problems are read from the session's problems model starting at m_firstRow,
 * so each member gets only the rows added since the previous member finished. Box texts are
 * collected through the prompter's listener while the recorder lives, and FinishSingle builds a
 * single project's record from the same state.
 */
#include "app/cli/RunRecorder.h"

#include "app/cli/ConsoleOutput.h"
#include "app/cli/ConsolePrompter.h"
#include "app/core/AppContext.h"
#include "app/core/BuildProblemsModel.h"
#include "app/core/BuildSession.h"
#include "app/core/LogBatcher.h"
#include "app/core/ProjectKind.h"
#include "toolchain/KvPackageHelpers.h"

#include <QFileInfo>

RunRecorder::RunRecorder(AppContext &Ctx, ConsoleOutput &Output, ConsolePrompter &Prompter, const RunRecord &Template)
    : m_ctx(Ctx), m_session(Ctx.Session()), m_output(Output), m_prompter(Prompter), m_template(Template)
{
    m_clock.start();
    connect(&m_session.Log(), &LogBatcher::batchReady, this, [this](const QList<LogEntry> &entries) {
        for (const LogEntry &entry : entries)
            m_output.CompilerLine(entry);
    });
    connect(&m_session, &BuildSession::runStarted, this, &RunRecorder::Started);
    connect(&m_session, &BuildSession::groupProgress, this, &RunRecorder::MemberStarted);
    connect(&m_session, &BuildSession::memberFinished, this,
            [this](int, const QString &name, const QString &file, bool succeeded, const QString &why) {
                MemberFinished(name, file, succeeded, why);
            });
    // The listener captures this, so the destructor clears it; otherwise the prompter would call
    // into a destroyed recorder.
    m_prompter.SetListener([this](const QString &text, TMsgDlgType) { m_messages << text; });
}

RunRecorder::~RunRecorder()
{
    m_prompter.SetListener(nullptr);
}

void RunRecorder::Started()
{
    // Taken before a group's start changes the search path; the folders are the run's.
    m_request = BuildRequest::FromContext(m_ctx);
    m_clock.restart();
    // Resetting to row 0 makes the first member, or a single project, take every problem row the
    // model holds.
    m_firstRow = 0;
}

void RunRecorder::MemberStarted(int Index, int Count, const QString &Name)
{
    m_output.Message(QStringLiteral("[%1/%2] %3").arg(Index).arg(Count).arg(Name), false);
    m_clock.restart();
    // What the previous member left in the boxes belongs to it.
    m_messages.clear();
}

void RunRecorder::MemberFinished(const QString &Name, const QString &ProjectFile, bool Succeeded, const QString &Why)
{
    m_members << Record(Name, ProjectFile, Succeeded, Why);
    // The next member's problems start after the rows this one took: if the model holds 7 rows
    // now, the next record reads from row 7.
    m_firstRow = m_session.Problems().rowCount();
    m_messages.clear();
}

RunRecord RunRecorder::FinishSingle(const QString &ProjectFile, bool Succeeded, const QString &Why)
{
    return Record(ExtractFileNameOnly(ProjectFile, false, false), ProjectFile, Succeeded, Why);
}

RunRecord RunRecorder::Record(const QString &Name, const QString &ProjectFile, bool Succeeded, const QString &Why)
{
    RunRecord record = m_template;
    record.Name = Name;
    record.ProjectWindows = ProjectFile;
    record.Project = m_ctx.HostPath(ProjectFile);
    record.Succeeded = Succeeded;
    record.Why = Why;
    // Time since the last restart (run start or member start), converted from nanoseconds:
    // 2500000000 ns gives 2.5 seconds.
    record.Seconds = double(m_clock.nsecsElapsed()) / 1e9;
    record.Messages = m_messages;
    const BuildProblemsModel &problems = m_session.Problems();
    for (int row = m_firstRow; row < problems.rowCount(); ++row) {
        const BuildProblem problem = problems.Problem(row);
        const QString host = problems.HostFile(row);
        // The file the model resolved on the host when there is one, otherwise the compiler's own
        // name for it.
        record.Problems.append({problem, host.isEmpty() ? problem.File : host});
    }
    // Only a successful build has its output file looked up.
    if (Succeeded)
        record.OutputFiles = OutputFiles(ProjectFile);
    return record;
}

QStringList RunRecorder::OutputFiles(const QString &ProjectFile) const
{
    // A package project (PE_DPK) yields a .bpl and any other project an .exe. The path comes from
    // the request captured at run start, and it is listed only when that file exists on the host.
    const QString ext = ProjectKindOfPath(ProjectFile) == PE_DPK ? QStringLiteral(".bpl") : QStringLiteral(".exe");
    const QString host = m_ctx.HostPath(m_session.GetBuildOutFile(m_request, ProjectFile, ext));
    return QFileInfo(host).isFile() ? QStringList{host} : QStringList();
}
