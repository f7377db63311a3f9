/*
 * Runs the build, install and group commands by driving the shared application context as the main
 * window would: pick a version, open the project or load the group, lay the command-line options
 * over that state, then start the build session and wait for it. A RunRecorder captures each run,
 * ReportRun prints it as one result line, and m_runs keeps it so that Finish can write the JSON
 * and JUnit documents at the end. Run checks the report targets and the versions before anything
 * else, then hands over to RunGroup or RunProject. The exit code starts as success and becomes
 * ExitFailed after any failed run, while refusals return at once with the code the CommandLine
 * helper stored.
 */
#include "app/cli/BuildCommand.h"

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleOutput.h"
#include "app/cli/RunRecorder.h"
#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "app/core/BuildSession.h"
#include "app/core/MainState.h"
#include "app/core/NbGroupFile.h"
#include "app/core/ProjectInfoFields.h"
#include "app/core/ProjectInfoFile.h"
#include "app/core/ProjectKind.h"
#include "app/core/ProjectOpener.h"
#include "toolchain/TkvDelphiTools.h"

#include <QFileInfo>

#include <chrono>

namespace {

// A build has no time limit of its own; a day stands for none.
constexpr std::chrono::hours kNoLimit{24};

// QList::value gives an empty QString for an index outside AllPlatforms, so the error text can
// name any requested index.
QString platformText(int index)
{
    return MainState::AllPlatforms.value(index);
}

} // namespace

BuildCommand::BuildCommand(CommandLine &Cli) : m_cli(Cli) {}

int BuildCommand::Run()
{
    const CliOptions &o = m_cli.Options();
    int code = ExitSuccess;
    // All three checks run before any project is opened, so a bad --json or --junit target fails
    // before time is spent on a build; each check stores its exit code in code.
    if (!m_cli.CheckDocumentTarget(o.Json, QStringLiteral("--json"), &code)
        || !m_cli.CheckDocumentTarget(o.JUnit, QStringLiteral("--junit"), &code) || !m_cli.HasVersions(&code))
        return code;
    // Only "group" has a runner of its own; build and install both go through RunProject.
    return o.Command == QLatin1String("group") ? RunGroup() : RunProject();
}

int BuildCommand::RunProject()
{
    const CliOptions &o = m_cli.Options();
    AppContext &ctx = m_cli.Ctx();
    // Here the command name picks install; for a group the first argument picks it instead.
    const bool install = o.Command == QLatin1String("install");
    int code = ExitSuccess;
    // An empty path means the file was refused, and code already holds the exit code to return.
    const QString file = m_cli.ExistingPath(o.Arguments.at(0), false, &code);
    if (file.isEmpty())
        return code;
    const TPROEXT kind = ProjectKindOfPath(file);
    if (kind == PE_NONE)
        return m_cli.Fail(ExitUsage, QStringLiteral("%1 is not a project (.dpr, .dpk or .NBR)").arg(o.Arguments.at(0)));
    const bool nbr = kind == PE_NBR;
    ProjectInfoFields info;
    // An .NBR is read and turned into fields first, and the Delphi project it names must exist
    // before anything else is checked.
    if (nbr) {
        TNbrProjectInfo record;
        ReadProjectInfo(file, record, ctx.Mapper());
        info = ProjectInfoFields::fromRecord(record);
        if (!ctx.FileExists(info.ProjectPath))
            return m_cli.Fail(ExitUsage, QStringLiteral(u"读取NBR文件失败,或者 Delphi 工程文件不存在."));
    }
    // Install takes only a package: a .dpk, or an .NBR whose fields mark it as one, so a .dpr is
    // refused here.
    if (install && !(kind == PE_DPK || (nbr && info.IsPackage)))
        return m_cli.Fail(ExitUsage, QStringLiteral("%1 is not a package (.dpk)").arg(o.Arguments.at(0)));

    // The versions come from --ide when it is given, else from the .NBR's own version, else
    // version index 0.
    QList<int> ides;
    if (!o.Ides.isEmpty()) {
        // On a bad --ide this returns an empty list with code set, which the check below returns.
        ides = m_cli.ResolveIdes(o.Ides, &code);
    } else if (nbr) {
        // A project-info file names its own version; another one is never taken silently.
        const int own = ProjectOpener(ctx).FindVersionIndex(info.IdeVersion);
        if (own < 0)
            return m_cli.Fail(ExitEnvironment, QStringLiteral("%1 is for %2, which is not installed; choose a version with --ide")
                                                   .arg(o.Arguments.at(0), DelphiVersionTable::Row(info.IdeVersion).VersionName));
        ides << own;
    } else {
        // A plain .dpr or .dpk without --ide is built with version index 0.
        ides << 0;
    }
    // The registry is checked once, before the first install, so a refusal stops every version.
    if (ides.isEmpty() || (install && !m_cli.RegistryChangeable(&code)))
        return code;

    BuildSession &session = ctx.Session();
    for (int index : ides) {
        // The project is reopened for each version, so the options are laid over that version's
        // settings and not over the previous run's.
        if (!OpenProject(index, file, nbr, &code) || !ApplyOptions(nullptr, &code))
            return code;
        // Template reads the state after ApplyOptions, so the record shows the version, platform
        // and debug setting really used.
        RunRecorder recorder(ctx, m_cli.Output(), m_cli.Prompts(), Template(install));
        // Both calls report whether a run started; the wait happens only then, and a run that
        // never started counts as failed below.
        const bool started = install ? session.Install() : session.Build();
        if (started)
            session.WaitForEnd(kNoLimit);
        const QString message = session.MessageText();
        // An install succeeds when the session's message starts with "S|"; a build succeeds when
        // the session reports the project complete.
        const bool succeeded =
            started && (install ? message.startsWith(QLatin1String("S|")) : session.ProjectComplete());
        // For a failed install, the part of the message after the first '|' becomes the reason
        // kept in the record.
        const QString why = install && !succeeded ? message.section(QLatin1Char('|'), 1) : QString();
        const RunRecord run = recorder.FinishSingle(ctx.Main().ProjectFile(), succeeded, why);
        ReportRun(run);
        m_runs << run;
        // One failed version marks the exit code failed, but the versions after it still run.
        if (!succeeded)
            code = ExitFailed;
    }
    // A single project yields no suites, so a JUnit document, when asked for, holds none.
    return Finish(code, {});
}

int BuildCommand::RunGroup()
{
    const CliOptions &o = m_cli.Options();
    AppContext &ctx = m_cli.Ctx();
    // checkArguments has already made sure that argument 0 is build or install and that argument 1
    // is the group file.
    const bool install = o.Arguments.at(0) == QLatin1String("install");
    int code = ExitSuccess;
    const QString file = m_cli.ExistingPath(o.Arguments.at(1), false, &code);
    if (file.isEmpty())
        return code;
    // Any status but Loaded is a usage error; the loader's own text is used when it gives one.
    const NbGroupFile::LoadResult loaded = NbGroupFile::LoadGroupFile(file, ctx.Mapper());
    if (loaded.Status != NbGroupFile::LoadStatus::Loaded)
        return m_cli.Fail(ExitUsage, loaded.Error.isEmpty() ? QStringLiteral("%1 holds no group").arg(o.Arguments.at(1))
                                                            : loaded.Error);
    // The group file gives no version here, so without --ide version index 0 runs it.
    const QList<int> ides = o.Ides.isEmpty() ? QList<int>{0} : m_cli.ResolveIdes(o.Ides, &code);
    if (ides.isEmpty() || (install && !m_cli.RegistryChangeable(&code)))
        return code;

    QList<CliReports::Suite> suites;
    BuildSession &session = ctx.Session();
    MainState &state = ctx.Main();
    for (int index : ides) {
        // The state is emptied of any project before the version changes, so each version starts
        // the group from its own settings.
        state.SetIsNbr(false);
        state.SetProjectFile(QString());
        state.ChangeVersion(index);
        // The platform the group was saved with, when the version offers it.
        state.SetPlatformIndex(loaded.Group.Group.DelphiPlatForm);
        // Each version works on a fresh copy of the loaded group, so the search paths ApplyOptions
        // clears apply to that run only.
        NbGroup group = loaded.Group;
        if (!ApplyOptions(&group, &code))
            return code;
        RunRecorder recorder(ctx, m_cli.Output(), m_cli.Prompts(), Template(install));
        // With --dependency-order the session orders the members by their package requirements.
        if (session.RunGroup(group, install, o.DependencyOrder))
            session.WaitForEnd(kNoLimit);
        // The recorder holds one record per member that ran, in the order they ran.
        const QList<RunRecord> &members = recorder.Members();
        for (const RunRecord &member : members) {
            ReportRun(member);
            if (!member.Succeeded)
                code = ExitFailed;
        }
        // Members that never ran (an order that could not be found) fail the run.
        if (members.size() < group.Members.size())
            code = ExitFailed;
        m_runs << members;
        // Each version becomes one JUnit suite, named after the group with the version and
        // platform names in parentheses.
        suites.append({QStringLiteral("%1 (%2 %3)").arg(group.Group.NbName, state.SelectedTool()->VersionName(),
                                                        state.PlatformName()),
                       members});
    }
    return Finish(code, suites);
}

bool BuildCommand::OpenProject(int ToolIndex, const QString &File, bool Nbr, int *Code)
{
    AppContext &ctx = m_cli.Ctx();
    MainState &state = ctx.Main();
    // The flag is cleared before the version changes, so the opener decides from the file alone
    // whether it is an .NBR.
    state.SetIsNbr(false);
    state.ChangeVersion(ToolIndex);
    // The opener reports its own errors; an empty project file afterwards is the only sign of a
    // failure.
    ProjectOpener(ctx).OpenProject(File, false);
    if (state.ProjectFile().isEmpty()) {
        *Code = ExitUsage; // the opener has said why
        return false;
    }
    if (Nbr) {
        // The file's folders and platform stay; the version is the one chosen.
        state.SelectProjectVersion(ToolIndex, state.PlatformIndex());
        // Debug builds are offered only when the chosen version passes OffersAllPlatforms.
        state.SetDebugEnabled(MainState::OffersAllPlatforms(*state.SelectedTool()));
    }
    return true;
}

bool BuildCommand::ApplyOptions(NbGroup *Group, int *Code)
{
    const CliOptions &o = m_cli.Options();
    MainState &state = m_cli.Ctx().Main();
    BuildOptions &build = m_cli.Ctx().Build();
    const QString version = state.SelectedTool()->VersionName();
    if (o.Platform) {
        // The index must be in the version's own platform list; for example, --platform osx (index
        // 2) fails for a version that lists two platforms, and the error names them.
        if (*o.Platform >= state.Platforms().size()) {
            *Code = m_cli.Fail(ExitUsage, QStringLiteral("%1 builds for %2 only, not %3")
                                              .arg(version, state.Platforms().join(QStringLiteral(", ")), platformText(*o.Platform)));
            return false;
        }
        state.SetPlatformIndex(*o.Platform);
    }
    if (o.Debug) {
        // --debug fails instead of being ignored when the version offers no debug build.
        if (!state.DebugEnabled()) {
            *Code = m_cli.Fail(ExitUsage, QStringLiteral("--debug: %1 offers no debug build").arg(version));
            return false;
        }
        state.SetDebugChecked(true);
    }
    // Each folder option is paired with its BuildOptions field, and only the options that were
    // given overwrite a field, as Windows paths.
    const std::pair<const std::optional<QString> *, int> folders[] = {
        {&o.Output, BuildOptions::Output}, {&o.Bpl, BuildOptions::Bplout}, {&o.Dcp, BuildOptions::DCPOut},
        {&o.Dcu, BuildOptions::DCUOut}};
    for (const auto &[value, tag] : folders) {
        if (*value)
            build.SetFieldText(tag, m_cli.WindowsPathOf(**value));
    }
    for (const CliOptions::SearchPath &search : o.Search) {
        // -1 resolves to the platform selected now, which includes any --platform applied above,
        // so the platform must be set before the search paths.
        const int platform = search.Platform < 0 ? state.PlatformIndex() : search.Platform;
        QStringList folders;
        // Each ';'-separated folder is mapped on its own and empty pieces are dropped, so "a;;b"
        // gives two folders.
        for (const QString &folder : search.Paths.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            folders << m_cli.WindowsPathOf(folder);
        build.SetSearchPath(platform, folders.join(QLatin1Char(';')));
        // For a group, its own default search path for that platform (0, 1 or 2 picks 32, 64 or
        // OSX) is cleared, so --search replaces that path rather than adding to it.
        if (Group) {
            QString *own[] = {&Group->Group.DefaultSearchPath32, &Group->Group.DefaultSearchPath64,
                              &Group->Group.DefaultSearchPathOsx};
            own[platform]->clear();
        }
    }
    // --options lines are appended after the compiler options already set, never in their place.
    if (!o.ExtraOptions.isEmpty())
        build.SetDccOptions(build.DccOptions() + o.ExtraOptions);
    return true;
}

RunRecord BuildCommand::Template(bool Install) const
{
    const MainState &state = m_cli.Ctx().Main();
    // Callers take this after ApplyOptions, so every field reflects the options as applied.
    RunRecord run;
    run.Ide = state.SelectedTool()->VersionName();
    run.IdeVersion = state.SelectedTool()->VersionData().VersionStr;
    run.Platform = state.PlatformName();
    run.Debug = state.DebugChecked();
    run.Install = Install;
    return run;
}

void BuildCommand::ReportRun(const RunRecord &Run)
{
    // Gives a line such as "Delphi XE2 Win32 App: build succeeded (0 error(s), 2 warning(s), 0
    // hint(s), 3.4 s)", with the seconds to one decimal.
    m_cli.Output().Result(QStringLiteral("%1 %2 %3: %4 %5 (%6 error(s), %7 warning(s), %8 hint(s), %9 s)")
                              .arg(Run.Ide, Run.Platform, Run.Name, Run.Install ? QStringLiteral("install") : QStringLiteral("build"),
                                   Run.Succeeded ? QStringLiteral("succeeded") : QStringLiteral("FAILED"))
                              .arg(Run.Errors())
                              .arg(Run.Count(BuildProblem::Kind::Warning))
                              .arg(Run.Count(BuildProblem::Kind::Hint))
                              .arg(Run.Seconds, 0, 'f', 1));
}

int BuildCommand::Finish(int Code, const QList<CliReports::Suite> &Suites)
{
    const CliOptions &o = m_cli.Options();
    int code = Code;
    QString why;
    // JUnit is written first, so if writing it fails, the JSON written next records the changed
    // exit code.
    if (o.JUnit && !CliReports::Write(*o.JUnit, CliReports::JUnitXml(Suites), m_cli.Output(), &why))
        code = m_cli.Fail(ExitFailed, QStringLiteral("--junit: ") + why);
    // why is reused; it is read only after a write fails, and each write gets its own chance to
    // fill it.
    if (o.Json && !CliReports::Write(*o.Json, CliReports::RunsJson(o.Command, m_runs, code), m_cli.Output(), &why))
        code = m_cli.Fail(ExitFailed, QStringLiteral("--json: ") + why);
    return code;
}
