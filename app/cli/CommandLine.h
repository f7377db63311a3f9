#pragma once

#include "app/cli/CliOptions.h"
#include "app/cli/ExitCode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

class AppContext;
class QJsonObject;
class ConsoleFileDialogs;
class ConsoleOutput;
class ConsolePrompter;

// The headless command line: runs one command on the program's core (the
// classes the windows use) without creating any widget, and gives its exit
// code. Needs a QCoreApplication.
class CommandLine
{
public:
    // Arguments: those after the program's name.
    static int Run(const QStringList &Arguments, std::FILE *Out = stdout, std::FILE *Err = stderr);

    CommandLine(const CliOptions &Options, std::FILE *Out, std::FILE *Err);
    ~CommandLine();
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    int Execute();

    // --- for the commands ---------------------------------------------------
    const CliOptions &Options() const { return m_options; }
    AppContext &Ctx() { return *m_ctx; }
    ConsoleOutput &Output() { return *m_output; }
    ConsolePrompter &Prompts() { return *m_prompter; }
    ConsoleFileDialogs &Dialogs() { return *m_dialogs; }

    // Prints "zemblar: <text>" on standard error and gives Code.
    int Fail(ExitCode Code, const QString &Text);
    // The tool indexes of the IDEs named ("all": every one), each once, in
    // the order given. Empty, with the exit code in *Code, when one is not installed.
    QList<int> ResolveIdes(const QStringList &Names, int *Code);
    // An existing file or folder named on the command line, as a Windows path
    // of the prefix; empty after the usage error is printed when it is missing.
    QString ExistingPath(const QString &Path, bool Folder, int *Code);
    // A folder or search path given as an option: a Windows path as it is, a
    // Linux path mapped into the prefix (relative to the working folder).
    QString WindowsPathOf(const QString &Path) const;
    // Before a command changes the registry: waits for Wine as a change would,
    // and refuses (exit 3) when a change could not be made now.
    bool RegistryChangeable(int *Code);

private:
    int List();
    int Clean();
    int Registrations();
    int Reopen();
    bool HasVersions(int *Code);
    // The one IDE the command's first word names, selected as the main window selects it.
    bool SelectOneIde(int *Code);
    // A document for --json: the target must be writable before anything runs.
    bool CheckDocumentTarget(const std::optional<QString> &Target, const QString &Option, int *Code);
    // Writes the command's --json document when one was asked for; Code, or
    // a failure when the document could not be written.
    int Document(const QJsonObject &Fields, int Code);
    // The selected IDE as a document names it.
    QJsonObject IdeFields();

    CliOptions m_options;
    std::unique_ptr<ConsoleOutput> m_output;
    ConsolePrompter *m_prompter = nullptr;
    ConsoleFileDialogs *m_dialogs = nullptr;
    std::unique_ptr<AppContext> m_ctx;

    friend class BuildCommand;
};
