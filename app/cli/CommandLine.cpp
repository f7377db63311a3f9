/*
 * Runs one headless command and returns its exit code. Run parses the arguments and answers help
 * and version itself; otherwise it builds a CommandLine, which sets up console output, prompts,
 * file dialogs and the application context. Execute then sends the command to the list, clean,
 * registration or reopen handler, and any other command goes to BuildCommand. Most handlers follow
 * the same order: check the --json target, select the IDE, wait for Wine before any registry
 * change, act, then write the document through Document. The prompter's Declined count and its
 * listener tie the answers to questions into the results.
 */
#include "app/cli/CommandLine.h"

#include "app/cli/BuildCommand.h"
#include "app/cli/CliReports.h"
#include "app/cli/ConsoleFileDialogs.h"
#include "app/cli/ConsoleOutput.h"
#include "app/cli/ConsolePrompter.h"
#include "app/cli/SilentSoundPlayer.h"
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/CleanupCommand.h"
#include "app/core/ExpertList.h"
#include "app/core/MainState.h"
#include "app/core/PackageList.h"
#include "app/core/RegistryChanges.h"
#include "app/core/ReopenLists.h"
#include "app/core/TemporaryFileCleaner.h"
#include "platform/WineRegistryBackend.h"
#include "toolchain/TkvDelphiTools.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>

#include <thread>

namespace {

// Writes the UTF-8 bytes and flushes straight away, so text on the two streams appears in the
// order it was written.
void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Gives every platform when the tool offers them all, otherwise only the first entry of
// AllPlatforms.
QStringList platformsOf(const TkvDelphiTool &tool)
{
    return MainState::OffersAllPlatforms(tool) ? MainState::AllPlatforms : QStringList{MainState::AllPlatforms.first()};
}

} // namespace

int CommandLine::Run(const QStringList &Arguments, std::FILE *Out, std::FILE *Err)
{
    // Help and version are answered before a CommandLine exists, so neither loads settings nor
    // touches the registry.
    const CliParser::Result parsed = CliParser::Parse(Arguments);
    if (!parsed.Ok()) {
        print(Err, QStringLiteral("zemblar: %1\nTry 'zemblar --help'.\n").arg(parsed.Error));
        return ExitUsage;
    }
    if (parsed.Options.Command == QLatin1String("help")) {
        print(Out, CliParser::Usage());
        return ExitSuccess;
    }
    if (parsed.Options.Command == QLatin1String("version")) {
        print(Out, QStringLiteral("zemblar %1\n").arg(QStringLiteral(ZEMBLAR_VERSION)));
        return ExitSuccess;
    }
    CommandLine commandLine(parsed.Options, Out, Err);
    return commandLine.Execute();
}

CommandLine::CommandLine(const CliOptions &Options, std::FILE *Out, std::FILE *Err) : m_options(Options)
{
    // With the document on standard output, everything else goes to standard error.
    std::FILE *lines = m_options.Json == QStringLiteral("-") ? Err : Out;
    // The document stream is always Out, so "--json -" gets standard output to itself while lines
    // and messages share Err.
    m_output = std::make_unique<ConsoleOutput>(lines, Err, Out, ConsoleOutput::ColourWanted(lines, m_options.NoColour),
                                               m_options.Quiet);
    auto prompter = std::make_unique<ConsolePrompter>(*m_output, m_options.Yes);
    auto dialogs = std::make_unique<ConsoleFileDialogs>();
    // The raw pointers are taken before the unique_ptrs are moved into the context, because after
    // the move they are empty.
    m_prompter = prompter.get();
    m_dialogs = dialogs.get();
    m_ctx = std::make_unique<AppContext>(AppPaths::forRunningProgram(), std::move(prompter), std::move(dialogs));
    m_ctx->SetSoundPlayer(std::make_unique<SilentSoundPlayer>());
    m_ctx->LoadSettings();
    m_output->SetColours(LogColours::FromSettings(m_ctx->Settings()));

    const std::shared_ptr<RegistryBackend> &registry = m_ctx->DelphiTools().Host()->registry();
    registry->setWarningHandler([this](const QString &text) { m_output->Message(QStringLiteral("warning: ") + text); });
    // The option holds seconds and the timeout is given times 1000, so "5" becomes 5000.
    if (auto *wine = dynamic_cast<WineRegistryBackend *>(registry.get()); wine && m_options.WineWaitSeconds)
        wine->setServerWaitTimeout(*m_options.WineWaitSeconds * 1000);
    // Every wait for Wine (a change, an install, the check before them) is told here once.
    QObject::connect(&m_ctx->Changes(), &RegistryChanges::status, [this](const QString &text) {
        // Empty status texts are dropped, and the rest are printed with Always false, so --quiet
        // hides them.
        if (!text.isEmpty())
            m_output->Message(text, false);
    });
}

CommandLine::~CommandLine() = default;

int CommandLine::Execute()
{
    const QString &command = m_options.Command;
    if (command == QLatin1String("list"))
        return List();
    if (command == QLatin1String("clean"))
        return Clean();
    if (command == QLatin1String("packages") || command == QLatin1String("experts"))
        return Registrations();
    if (command == QLatin1String("reopen"))
        return Reopen();
    // Any command not matched above, such as build, install or group, is handled by BuildCommand.
    return BuildCommand(*this).Run();
}

int CommandLine::Fail(ExitCode Code, const QString &Text)
{
    m_output->Message(QStringLiteral("zemblar: ") + Text);
    return Code;
}

bool CommandLine::HasVersions(int *Code)
{
    // The versions that could not be read are told once, as the window tells them.
    m_ctx->ReportToolErrors();
    // Versions that failed to load do not count here, so a prefix with only broken installs still
    // fails with ExitEnvironment.
    if (m_ctx->DelphiTools().DelphiToolCount() > 0)
        return true;
    *Code = Fail(ExitEnvironment, QStringLiteral("no Delphi version is installed in the Wine prefix %1")
                                      .arg(m_ctx->Mapper().prefix()));
    return false;
}

QList<int> CommandLine::ResolveIdes(const QStringList &Names, int *Code)
{
    const TkvDelphiTools &tools = m_ctx->DelphiTools();
    QList<int> indexes;
    for (const QString &name : Names) {
        // "all" adds every installed index in tool order. The removal of duplicates below lets
        // "all" be combined with single names.
        if (name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            for (int i = 0; i < tools.DelphiToolCount(); ++i)
                indexes << i;
            continue;
        }
        int found = -1;
        for (int i = 0; i < tools.DelphiToolCount() && found < 0; ++i) {
            const TkvDelphiTool &tool = *tools.DelphiTools(i);
            // A name matches either the version name, ignoring case, or the exact version string.
            if (name.compare(tool.VersionName(), Qt::CaseInsensitive) == 0 || name == tool.VersionData().VersionStr)
                found = i;
        }
        if (found < 0) {
            *Code = Fail(ExitEnvironment, QStringLiteral("the IDE \"%1\" is not installed; installed: %2")
                                              .arg(name, m_ctx->Main().VersionNames().join(QStringLiteral(", "))));
            // The first name that is not installed stops the loop, and no partial list is
            // returned.
            return {};
        }
        indexes << found;
    }
    // Keeps the first occurrence of each index. With two tools, {"all", name of tool 0} gives 0,
    // 1, 0 and becomes 0, 1.
    QList<int> unique;
    for (int index : indexes) {
        if (!unique.contains(index))
            unique << index;
    }
    return unique;
}

QString CommandLine::WindowsPathOf(const QString &Path) const
{
    // An empty path and an existing Windows path are passed through unchanged.
    if (Path.isEmpty() || AppContext::IsWindowsPath(Path))
        return Path;
    // A relative host path is made absolute from the working folder and cleaned, so "../a/./b"
    // loses its dot parts, before it is mapped into the prefix.
    return m_ctx->WindowsPath(QDir::cleanPath(QDir::current().absoluteFilePath(Path)));
}

QString CommandLine::ExistingPath(const QString &Path, bool Folder, int *Code)
{
    const QString windows = WindowsPathOf(Path);
    if (Folder ? m_ctx->FolderExists(windows) : m_ctx->FileExists(windows))
        return windows;
    *Code = Fail(ExitUsage, (Folder ? QStringLiteral("no such folder: %1") : QStringLiteral("no such file: %1")).arg(Path));
    return QString();
}

bool CommandLine::RegistryChangeable(int *Code)
{
    auto *wine = dynamic_cast<WineRegistryBackend *>(m_ctx->DelphiTools().Host()->registry().get());
    // Only the Wine backend can be busy, so every other backend is always taken as changeable.
    if (!wine)
        return true;
    // The wait runs beside the event loop, so that its status is shown as it comes.
    RegistryResult result;
    QEventLoop loop;
    // The check runs on a separate thread so the event loop on this one can deliver the status
    // signals it sends while waiting.
    std::thread check([&] {
        result = wine->checkChangeable();
        // The quit is queued to the loop, so it takes effect once exec is running even if the
        // check finishes before exec starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The join comes after the loop returns, so result is only read after the thread has written
    // it.
    check.join();
    if (result)
        return true;
    *Code = Fail(ExitEnvironment, QStringLiteral("the registry cannot be changed now, nothing was changed: ") + result.error());
    return false;
}

int CommandLine::Document(const QJsonObject &Fields, int Code)
{
    // Without --json the code passes through unchanged.
    if (!m_options.Json)
        return Code;
    QString why;
    if (!CliReports::Write(*m_options.Json, CliReports::CommandJson(m_options.Command, Fields, Code), *m_output, &why))
        return Fail(ExitFailed, why);
    return Code;
}

QJsonObject CommandLine::IdeFields()
{
    // Reads the selected tool, so SelectOneIde must have run first.
    const TkvDelphiTool &tool = *m_ctx->Main().SelectedTool();
    return {{QStringLiteral("ide"), tool.VersionName()}, {QStringLiteral("ideVersion"), tool.VersionData().VersionStr}};
}

bool CommandLine::CheckDocumentTarget(const std::optional<QString> &Target, const QString &Option, int *Code)
{
    // No target, and "-" for standard output, need no check.
    if (!Target || *Target == QLatin1String("-"))
        return true;
    const QFileInfo file(*Target);
    // The target's parent folder must exist and the target must not itself be a folder. For
    // "out/r.json" with no "out" folder this fails before the command does anything.
    if (QFileInfo(file.absolutePath()).isDir() && !file.isDir())
        return true;
    *Code = Fail(ExitUsage, QStringLiteral("%1: cannot write %2 (no such folder, or a folder of that name)").arg(Option, *Target));
    return false;
}

int CommandLine::List()
{
    int code = ExitSuccess;
    if (!CheckDocumentTarget(m_options.Json, QStringLiteral("--json"), &code))
        return code;
    TkvDelphiTools &tools = m_ctx->DelphiTools();
    QJsonArray failed;
    // Each tool that failed to load is added to "failed" and printed as a result line marked
    // "failed".
    tools.SetOnCreateError([&](TDelphiVersion version, const QString &name, std::int32_t, const QString &info) {
        failed.append(QJsonObject{{QStringLiteral("name"), name},
                                  {QStringLiteral("version"), DelphiVersionTable::Row(version).VersionStr},
                                  {QStringLiteral("error"), info}});
        m_output->Result(QStringLiteral("%1\t%2\tfailed: %3").arg(name, DelphiVersionTable::Row(version).VersionStr, info));
    });
    QJsonArray versions;
    // Writes one tab-separated line per tool: name, version, platforms joined with commas, and bin
    // folder.
    for (int i = 0; i < tools.DelphiToolCount(); ++i) {
        const TkvDelphiTool &tool = *tools.DelphiTools(i);
        const QStringList platforms = platformsOf(tool);
        versions.append(QJsonObject{{QStringLiteral("name"), tool.VersionName()},
                                    {QStringLiteral("version"), tool.VersionData().VersionStr},
                                    {QStringLiteral("platforms"), QJsonArray::fromStringList(platforms)},
                                    {QStringLiteral("bin"), tool.BinDir()},
                                    {QStringLiteral("binHost"), m_ctx->HostPath(tool.BinDir())}});
        m_output->Result(QStringLiteral("%1\t%2\t%3\t%4")
                             .arg(tool.VersionName(), tool.VersionData().VersionStr,
                                  platforms.join(QLatin1Char(',')), tool.BinDir()));
    }
    tools.Loaded();
    // With no tools the exit code becomes ExitEnvironment, but the document is still written with
    // an empty versions array.
    if (tools.DelphiToolCount() == 0)
        code = Fail(ExitEnvironment, QStringLiteral("no Delphi version is installed in the Wine prefix %1")
                                         .arg(m_ctx->Mapper().prefix()));
    return Document({{QStringLiteral("prefix"), m_ctx->Mapper().prefix()},
                     {QStringLiteral("versions"), versions},
                     {QStringLiteral("failed"), failed}},
                    code);
}

int CommandLine::Clean()
{
    int code = ExitSuccess;
    if (!CheckDocumentTarget(m_options.Json, QStringLiteral("--json"), &code))
        return code;
    // The folder is checked before walking; a missing one ends with the usage error already
    // printed.
    const QString folder = ExistingPath(m_options.Arguments.at(0), true, &code);
    if (folder.isEmpty())
        return code;
    const TemporaryFileCleaner cleaner(m_ctx->Mapper());
    // A refused folder stops the command before any file is listed.
    if (const QString refusal = cleaner.RefusalReason(folder); !refusal.isEmpty())
        return Fail(ExitUsage, refusal);
    QStringList files;
    // Each temporary file found is printed by its host path and collected for the document; found
    // is the count.
    const int found = cleaner.WalkFiles(folder, true, TemporaryFileCleaner::TemporaryExtensions(),
                                        [&](int, const QString &, const QString &host) {
                                            files << host;
                                            m_output->Result(host);
                                        });
    QJsonObject fields{{QStringLiteral("folder"), folder},
                       {QStringLiteral("folderHost"), m_ctx->HostPath(folder)},
                       {QStringLiteral("dryRun"), m_options.DryRun},
                       {QStringLiteral("files"), QJsonArray::fromStringList(files)},
                       {QStringLiteral("deleted"), 0}};
    if (m_options.DryRun) {
        // A dry run reports what would be deleted, writes the document with "deleted" still 0, and
        // always succeeds.
        m_output->Message(QStringLiteral("%1 file(s) would be deleted; nothing was deleted (--dry-run).").arg(found), false);
        return Document(fields, ExitSuccess);
    }
    // This snapshot of Declined lets the exit code below count only the questions declined during
    // this cleanup.
    const int declined = m_prompter->Declined();
    const CleanupCommand::Outcome outcome = CleanupCommand(*m_ctx).Run(folder, true, QString());
    // A refused cleanup ends with ExitUsage and no document.
    if (outcome.Refused)
        return ExitUsage;
    m_output->Message(QStringLiteral("%1 file(s) deleted.").arg(outcome.Deleted), false);
    fields.insert(QStringLiteral("deleted"), outcome.Deleted);
    // Declining the save of the list afterwards is no failure.
    return Document(fields, found > 0 && outcome.Deleted == 0 && m_prompter->Declined() > declined ? ExitFailed
                                                                                                    : ExitSuccess);
}

bool CommandLine::SelectOneIde(int *Code)
{
    if (!HasVersions(Code))
        return false;
    const QList<int> ides = ResolveIdes({m_options.Arguments.at(0)}, Code);
    if (ides.isEmpty())
        return false;
    // "all" with more than one installed IDE fails here; with exactly one installed IDE it is
    // accepted.
    if (ides.size() > 1) {
        *Code = Fail(ExitUsage, QStringLiteral("%1 works on one IDE at a time").arg(m_options.Command));
        return false;
    }
    // The chosen index becomes the selected tool, which the lists and IdeFields read.
    m_ctx->Main().ChangeVersion(ides.first());
    return true;
}

int CommandLine::Registrations()
{
    int code = ExitSuccess;
    if (!CheckDocumentTarget(m_options.Json, QStringLiteral("--json"), &code) || !SelectOneIde(&code))
        return code;

    const bool packages = m_options.Command == QLatin1String("packages");
    std::unique_ptr<RegistrationList> list;
    if (packages)
        list = std::make_unique<PackageList>(*m_ctx);
    else
        list = std::make_unique<ExpertList>(*m_ctx);
    const QString secondName = packages ? QStringLiteral("description") : QStringLiteral("name");
    // The list is filled before any action so that row indexes and captions match the registry.
    list->Fill();
    const QString action = m_options.Arguments.at(1);
    QJsonObject fields = IdeFields();
    fields.insert(QStringLiteral("action"), action);
    // The rows as the registry holds them after the change, with what the change told.
    QStringList messages;
    // Every box shown during the change is collected into the document's "messages".
    m_prompter->SetListener([&](const QString &text, TMsgDlgType) { messages << text; });
    // The guard clears the listener on every return path, so the prompter never calls a lambda
    // whose captured locals are gone.
    const auto stopListening = qScopeGuard([this] { m_prompter->SetListener(nullptr); });
    const auto changed = [&](const QString &file, bool made) {
        // Read before the refill. A result counts as declined when any question this run was
        // answered No and the change was not made.
        const bool declined = m_prompter->Declined() > 0;
        list->Fill();
        fields.insert(QStringLiteral("file"), file);
        fields.insert(QStringLiteral("result"), made       ? QStringLiteral("succeeded")
                                                : declined ? QStringLiteral("declined")
                                                           : QStringLiteral("failed"));
        fields.insert(QStringLiteral("messages"), QJsonArray::fromStringList(messages));
        fields.insert(QStringLiteral("rows"), CliReports::RowsJson(list->Rows(), secondName));
        // Both "declined" and "failed" end with ExitFailed.
        return Document(fields, made ? ExitSuccess : ExitFailed);
    };
    if (action == QLatin1String("list")) {
        for (const QString &line : RegistrationList::ExportLines(list->Rows()))
            m_output->Result(line);
        fields.insert(QStringLiteral("rows"), CliReports::RowsJson(list->Rows(), secondName));
        return Document(fields, ExitSuccess);
    }
    if (action == QLatin1String("add")) {
        const QString file = ExistingPath(m_options.Arguments.at(2), false, &code);
        if (file.isEmpty() || !RegistryChangeable(&code))
            return code;
        // The add's open dialog is answered with this host path, because ConsoleFileDialogs
        // returns it as the chosen file.
        m_dialogs->SetFileToOpen(m_ctx->HostPath(file));
        // The cast matches the type created above, which follows the same packages flag.
        const bool added = packages ? static_cast<PackageList &>(*list).Add() : static_cast<ExpertList &>(*list).Add();
        return changed(file, added);
    }
    // remove: the row of the file by its full path, else by its file name when only one has it.
    const QString given = m_options.Arguments.at(2);
    const QString path = WindowsPathOf(given);
    // Backslashes are turned into slashes so QFileInfo also finds the file name in a Windows path,
    // so "C:\pk\a.bpl" gives "a.bpl".
    const QString name = QFileInfo(QString(given).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    int row = -1;
    int byName = -1;
    int nameMatches = 0;
    for (int i = 0; i < list->Rows().size(); ++i) {
        const QString caption = list->Rows().at(i).Caption;
        // A full-path match compares the caption with both the mapped path and the given text.
        // When several rows match, the last one is taken.
        if (caption.compare(path, Qt::CaseInsensitive) == 0 || caption.compare(given, Qt::CaseInsensitive) == 0)
            row = i;
        if (caption.section(QLatin1Char('\\'), -1).compare(name, Qt::CaseInsensitive) == 0) {
            byName = i;
            ++nameMatches;
        }
    }
    // The file name alone is used only when no full path matched and exactly one row has that
    // name; two rows with "a.bpl" give the usage error.
    if (row < 0 && nameMatches == 1)
        row = byName;
    if (row < 0)
        return Fail(ExitUsage, QStringLiteral("%1 is not among the %2 of %3")
                                   .arg(given, m_options.Command, m_ctx->Main().SelectedTool()->VersionName()));
    if (!RegistryChangeable(&code))
        return code;
    // The caption is read before Remove, because the row is gone from the refilled list
    // afterwards.
    const QString file = list->Rows().at(row).Caption;
    const bool removed =
        packages ? static_cast<PackageList &>(*list).Remove(row) : static_cast<ExpertList &>(*list).Remove(row);
    return changed(file, removed);
}

int CommandLine::Reopen()
{
    int code = ExitSuccess;
    if (!CheckDocumentTarget(m_options.Json, QStringLiteral("--json"), &code) || !SelectOneIde(&code))
        return code;
    ReopenLists lists(*m_ctx);
    const QString action = m_options.Arguments.at(1);
    QJsonObject fields = IdeFields();
    fields.insert(QStringLiteral("action"), action);
    // Both lists as they stand (after a change: as they were written, or were to be).
    const auto withLists = [&](bool print) {
        // Fills and records the project list and then the file list, replacing "projects" and
        // "files" each time the lambda runs.
        for (const bool projects : {true, false}) {
            lists.Fill(projects);
            QStringList captions;
            for (const ReopenRow &row : lists.Rows()) {
                captions << row.Caption;
                if (print)
                    m_output->Result((projects ? QStringLiteral("project\t") : QStringLiteral("file\t")) + row.Caption);
            }
            fields.insert(projects ? QStringLiteral("projects") : QStringLiteral("files"),
                          QJsonArray::fromStringList(captions));
        }
    };
    if (action == QLatin1String("list")) {
        withLists(true);
        return Document(fields, ExitSuccess);
    }
    // Every action other than list changes the registry, so the wait for Wine comes first.
    if (!RegistryChangeable(&code))
        return code;
    if (action == QLatin1String("prune")) {
        fields.insert(QStringLiteral("removed"), lists.PruneMissing());
    } else {
        fields.insert(QStringLiteral("list"), m_options.Arguments.at(2));
        // Any action other than prune clears a list: the project list when the third argument is
        // "projects", otherwise the file list.
        lists.Clear(m_options.Arguments.at(2) == QLatin1String("projects"));
    }
    // Prune or clear only changes the lists in memory; the one WriteBack here writes the change.
    const bool written = lists.WriteBack();
    fields.insert(QStringLiteral("result"), written ? QStringLiteral("succeeded") : QStringLiteral("failed"));
    withLists(false);
    return Document(fields, written ? ExitSuccess : ExitFailed);
}
