#pragma once

#include "app/cli/RunRecord.h"
#include "app/core/BuildRequest.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

class AppContext;
class BuildSession;
class ConsoleOutput;
class ConsolePrompter;

// Follows one run of the build session for the command line: streams the
// compiler's lines to the console as they come, shows a group's progress, and
// keeps a RunRecord per project (its problems, the boxes shown meanwhile,
// its time and what it left). Lives on the user-interface thread for as long
// as the run.
class RunRecorder : public QObject
{
    Q_OBJECT

public:
    // Template: the fields every record of the run shares (IDE, platform, debug, install).
    RunRecorder(AppContext &Ctx, ConsoleOutput &Output, ConsolePrompter &Prompter, const RunRecord &Template);
    ~RunRecorder() override;

    // A single run has ended (or never started): its record.
    RunRecord FinishSingle(const QString &ProjectFile, bool Succeeded, const QString &Why);
    // The records of a group run's members, in the order they ran.
    const QList<RunRecord> &Members() const { return m_members; }

private:
    void Started();
    void MemberStarted(int Index, int Count, const QString &Name);
    void MemberFinished(const QString &Name, const QString &ProjectFile, bool Succeeded, const QString &Why);
    RunRecord Record(const QString &Name, const QString &ProjectFile, bool Succeeded, const QString &Why);
    QStringList OutputFiles(const QString &ProjectFile) const;

    AppContext &m_ctx;
    BuildSession &m_session;
    ConsoleOutput &m_output;
    ConsolePrompter &m_prompter;
    RunRecord m_template;
    // The output folders as the run took them.
    BuildRequest m_request;
    QElapsedTimer m_clock;
    int m_firstRow = 0;
    QStringList m_messages;
    QList<RunRecord> m_members;
};
