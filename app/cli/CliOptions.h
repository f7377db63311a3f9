#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the user asked for on the command line, as the parser read it. Paths
// are as given; the commands check and map them.
struct CliOptions
{
    // A search path for one platform (0 Win32, 1 Win64, 2 OSX), or for the
    // platform being built (-1).
    struct SearchPath
    {
        int Platform = -1;
        QString Paths;
        friend bool operator==(const SearchPath &, const SearchPath &) = default;
    };

    QString Command;        // "list", "build", ..., or "help" / "version"
    QStringList Arguments;  // the command's own words and files, in order

    QStringList Ides;       // --ide, each as given ("all" among them)
    std::optional<int> Platform; // --platform, as an index 0 Win32, 1 Win64, 2 OSX
    bool Debug = false;
    std::optional<QString> Output, Bpl, Dcp, Dcu;
    QList<SearchPath> Search;
    QStringList ExtraOptions; // --options, one compiler-options line each
    std::optional<QString> Json;  // "-" for standard output
    std::optional<QString> JUnit;
    bool DependencyOrder = false;
    bool DryRun = false;
    bool Yes = false;
    bool Quiet = false;
    bool NoColour = false;
    std::optional<int> WineWaitSeconds;
};

// Reads the command line (without the program's name). An unknown command or
// option, an option the command does not take, a missing value or a wrong
// number of arguments is an error whose text names it.
class CliParser
{
public:
    struct Result
    {
        CliOptions Options;
        QString Error; // empty when the line was read
        bool Ok() const { return Error.isEmpty(); }
    };

    // Whether the first argument asks for the command line rather than the windows.
    static bool IsCommandLine(const QStringList &Arguments);
    static Result Parse(const QStringList &Arguments);
    // The platform's index for "win32", "win64", "osx" (or the list's own
    // names); empty for anything else.
    static std::optional<int> PlatformIndex(const QString &Name);
    static QString Usage();
};
