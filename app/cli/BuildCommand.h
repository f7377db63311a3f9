#pragma once

#include "app/cli/CliReports.h"
#include "app/cli/RunRecord.h"

#include <QList>
#include <QString>

class CommandLine;
struct NbGroup;

// build, install and group build|install: sets the core up as the main window
// would (version, project, its project-info file, the options the user gave
// over them), lets the build session run, and reports per project.
class BuildCommand
{
public:
    explicit BuildCommand(CommandLine &Cli);
    int Run();

private:
    int RunProject();
    int RunGroup();
    // The version's own settings, then the project (and its project-info file).
    bool OpenProject(int ToolIndex, const QString &File, bool Nbr, int *Code);
    // The options given on the command line over what the version and the
    // project set. A group's own search path gives way to --search too.
    bool ApplyOptions(NbGroup *Group, int *Code);
    RunRecord Template(bool Install) const;
    void ReportRun(const RunRecord &Run);
    int Finish(int Code, const QList<CliReports::Suite> &Suites);

    CommandLine &m_cli;
    QList<RunRecord> m_runs;
};
