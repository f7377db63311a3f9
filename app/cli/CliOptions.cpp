/*
 * Reads the command line into CliOptions using two tables: command names as bits, and options that
 * each name the commands taking them and hold a setter storing their value. Parse takes the
 * command word, then walks the rest: "--name" or "--name=value" goes through the option table, any
 * other word becomes a positional argument, and "--" ends option reading. Once every word is read,
 * checkArguments checks the positional words against the command's shape. The first error stops
 * parsing and is returned as the Result's text. IsCommandLine decides beforehand whether the
 * arguments belong to this parser or to the windows.
 */
#include "app/cli/CliOptions.h"

#include <QFileInfo>

#include <functional>

namespace {

// Commands as bits, so that an option names the commands that take it.
enum CommandBit : unsigned {
    List = 1u << 0,
    Build = 1u << 1,
    Install = 1u << 2,
    Group = 1u << 3,
    Clean = 1u << 4,
    Packages = 1u << 5,
    Experts = 1u << 6,
    Reopen = 1u << 7,
};
// The commands that run the compiler, which take the build options.
constexpr unsigned Compiles = Build | Install | Group;
// The mask of --wine-wait, and part of the mask of --yes.
constexpr unsigned Changes = Install | Group | Packages | Experts | Reopen;
// Bits 0 to 7, which covers all eight commands in kCommands.
constexpr unsigned Every = 0xFFu;

struct CommandInfo
{
    const char *Name;
    unsigned Bit;
};
// commandBit searches this list in order; no entry has bit 0, so 0 can mean "no such command".
constexpr CommandInfo kCommands[] = {
    {"list", List},       {"build", Build},       {"install", Install}, {"group", Group},
    {"clean", Clean},     {"packages", Packages}, {"experts", Experts}, {"reopen", Reopen},
};

using Setter = std::function<QString(CliOptions &, const QString &value)>;

// TakesValue decides whether Parse reads a value for the option; Parse tests Commands against the
// bit of the command given.
struct OptionInfo
{
    const char *Name;
    bool TakesValue;
    unsigned Commands;
    Setter Set; // gives an error text, or empty
};

// An empty value still sets the field, so "--output=" counts as given, with an empty folder.
QString setFolder(std::optional<QString> &field, const QString &value)
{
    field = value;
    return QString();
}

const QList<OptionInfo> &options()
{
    // The static table is built once on first use, so the pointers findOption returns stay valid
    // for the whole run.
    static const QList<OptionInfo> table{
        {"ide", true, Compiles, [](CliOptions &o, const QString &v) { o.Ides << v; return QString(); }},
        {"platform", true, Compiles,
         [](CliOptions &o, const QString &v) {
             // An unknown name leaves Platform empty and yields the error text.
             o.Platform = CliParser::PlatformIndex(v);
             return o.Platform ? QString() : QStringLiteral("unknown platform \"%1\" (win32, win64 or osx)").arg(v);
         }},
        {"debug", false, Compiles, [](CliOptions &o, const QString &) { o.Debug = true; return QString(); }},
        {"output", true, Compiles, [](CliOptions &o, const QString &v) { return setFolder(o.Output, v); }},
        {"bpl", true, Compiles, [](CliOptions &o, const QString &v) { return setFolder(o.Bpl, v); }},
        {"dcp", true, Compiles, [](CliOptions &o, const QString &v) { return setFolder(o.Dcp, v); }},
        {"dcu", true, Compiles, [](CliOptions &o, const QString &v) { return setFolder(o.Dcu, v); }},
        {"search", true, Compiles,
         [](CliOptions &o, const QString &v) {
             // "win64=C:\\Lib;C:\\More" names the platform; a plain value is for the one built.
             const qsizetype equals = v.indexOf(QLatin1Char('='));
             // equals > 0 needs a non-empty prefix, so "=C:\Lib" is kept whole, like a value whose
             // prefix names no platform.
             if (equals > 0) {
                 // For example, "win64=C:\Lib" is stored as {1, "C:\Lib"}, while "foo=bar" falls
                 // through and is stored as {-1, "foo=bar"}.
                 if (const std::optional<int> platform = CliParser::PlatformIndex(v.left(equals))) {
                     o.Search.append({*platform, v.mid(equals + 1)});
                     return QString();
                 }
             }
             // -1 stands for the platform being built, which BuildCommand resolves after
             // --platform is applied.
             o.Search.append({-1, v});
             return QString();
         }},
        {"options", true, Compiles, [](CliOptions &o, const QString &v) { o.ExtraOptions << v; return QString(); }},
        {"json", true, Every, [](CliOptions &o, const QString &v) { o.Json = v; return QString(); }},
        {"junit", true, Group, [](CliOptions &o, const QString &v) { o.JUnit = v; return QString(); }},
        {"dependency-order", false, Group,
         [](CliOptions &o, const QString &) { o.DependencyOrder = true; return QString(); }},
        {"dry-run", false, Clean, [](CliOptions &o, const QString &) { o.DryRun = true; return QString(); }},
        {"yes", false, Compiles | Clean | Changes, [](CliOptions &o, const QString &) { o.Yes = true; return QString(); }},
        {"wine-wait", true, Changes,
         [](CliOptions &o, const QString &v) {
             bool ok = false;
             const int seconds = v.toInt(&ok);
             // Words that are not numbers, negative values and values above 3600 are all refused,
             // for example "abc", "-5" or "4000".
             if (!ok || seconds < 0 || seconds > 3600)
                 return QStringLiteral("--wine-wait takes a number of seconds from 0 to 3600, not \"%1\"").arg(v);
             o.WineWaitSeconds = seconds;
             return QString();
         }},
        {"quiet", false, Every, [](CliOptions &o, const QString &) { o.Quiet = true; return QString(); }},
        {"no-color", false, Every, [](CliOptions &o, const QString &) { o.NoColour = true; return QString(); }},
    };
    return table;
}

// Names match exactly and with case, without the leading "--".
const OptionInfo *findOption(const QString &name)
{
    for (const OptionInfo &option : options()) {
        if (name == QLatin1String(option.Name))
            return &option;
    }
    return nullptr;
}

unsigned commandBit(const QString &name)
{
    for (const CommandInfo &command : kCommands) {
        if (name == QLatin1String(command.Name))
            return command.Bit;
    }
    return 0;
}

// The command's own words: how many arguments, and which words where.
QString checkArguments(const QString &command, const QStringList &args)
{
    // Too few words reports "missing", too many reports the first extra word; "build a b" names
    // "b".
    const auto count = [&](qsizetype expected, const QString &shape) {
        if (args.size() < expected)
            return QStringLiteral("%1: missing argument; usage: zemblar %1 %2").arg(command, shape);
        if (args.size() > expected)
            return QStringLiteral("%1: unexpected argument \"%2\"; usage: zemblar %1 %3").arg(command, args.at(expected), shape);
        return QString();
    };
    // Callers call this only after the word count has been checked, so args.at(index) exists.
    const auto word = [&](int index, const QStringList &allowed, const QString &shape) {
        if (!allowed.contains(args.at(index)))
            return QStringLiteral("%1: unknown word \"%2\" (%3); usage: zemblar %1 %4")
                .arg(command, args.at(index), allowed.join(QStringLiteral(", ")), shape);
        return QString();
    };
    if (command == QLatin1String("list"))
        return count(0, QString());
    if (command == QLatin1String("build"))
        return count(1, QStringLiteral("PROJECT [options]"));
    if (command == QLatin1String("install"))
        return count(1, QStringLiteral("PACKAGE.dpk [options]"));
    if (command == QLatin1String("clean"))
        return count(1, QStringLiteral("FOLDER [--dry-run]"));
    if (command == QLatin1String("group")) {
        const QString shape = QStringLiteral("build|install FILE.nbgroup [options]");
        QString error = count(2, shape);
        // The word is checked only after count(2) succeeds, so argument 0 exists.
        return error.isEmpty() ? word(0, {QStringLiteral("build"), QStringLiteral("install")}, shape) : error;
    }
    if (command == QLatin1String("packages") || command == QLatin1String("experts")) {
        const QString shape = QStringLiteral("IDE list|add FILE|remove FILE");
        // With fewer than two words, count reports the missing IDE or action word.
        if (args.size() < 2)
            return count(2, shape);
        if (QString error = word(1, {QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("remove")}, shape);
            !error.isEmpty())
            return error;
        // list takes the IDE and the word only, while add and remove also need a FILE; "packages
        // 9.0 add X.bpl" has three.
        return count(args.at(1) == QLatin1String("list") ? 2 : 3, shape);
    }
    // reopen
    const QString shape = QStringLiteral("IDE list|prune|clear projects|files");
    if (args.size() < 2)
        return count(2, shape);
    if (QString error = word(1, {QStringLiteral("list"), QStringLiteral("prune"), QStringLiteral("clear")}, shape);
        !error.isEmpty())
        return error;
    // list and prune end after the IDE and the word; clear needs a third word, as in "reopen 9.0
    // clear files".
    if (args.at(1) != QLatin1String("clear"))
        return count(2, shape);
    if (QString error = count(3, shape); !error.isEmpty())
        return error;
    return word(2, {QStringLiteral("projects"), QStringLiteral("files")}, shape);
}

} // namespace

bool CliParser::IsCommandLine(const QStringList &Arguments)
{
    // No arguments means the windows start.
    if (Arguments.isEmpty())
        return false;
    const QString &first = Arguments.first();
    // A command word, help or --version is always for this parser; "biuld" also goes to it so that
    // Parse can report an unknown command, while "MyApp.dpr" opens in the windows.
    if (commandBit(first) != 0 || first == QLatin1String("--help") || first == QLatin1String("-h")
        || first == QLatin1String("help") || first == QLatin1String("--version"))
        return true;
    // A plain word that names no file is a mistyped command, not a project for the windows.
    return !first.startsWith(QLatin1Char('-')) && !first.contains(QLatin1Char('.')) && !first.contains(QLatin1Char('/'))
        && !QFileInfo::exists(first);
}

std::optional<int> CliParser::PlatformIndex(const QString &Name)
{
    // Lowercased first, so "Win64" and "WIN64BIT" both give index 1; the indexes follow
    // CliOptions::Platform.
    const QString name = Name.toLower();
    if (name == QLatin1String("win32") || name == QLatin1String("win32bit"))
        return 0;
    if (name == QLatin1String("win64") || name == QLatin1String("win64bit"))
        return 1;
    if (name == QLatin1String("osx"))
        return 2;
    return std::nullopt;
}

CliParser::Result CliParser::Parse(const QStringList &Arguments)
{
    Result result;
    CliOptions &o = result.Options;
    // An empty list is an error here, although IsCommandLine sends such a list to the windows
    // instead.
    if (Arguments.isEmpty()) {
        result.Error = QStringLiteral("no command given");
        return result;
    }
    const QString &first = Arguments.first();
    // help and version return at once, and the words after them are not read.
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        o.Command = QStringLiteral("help");
        return result;
    }
    if (first == QLatin1String("--version")) {
        o.Command = QStringLiteral("version");
        return result;
    }
    const unsigned bit = commandBit(first);
    if (bit == 0) {
        result.Error = QStringLiteral("unknown command \"%1\"").arg(first);
        return result;
    }
    o.Command = first;

    // After "--", even words that start with a dash are positional, as in "build -- -odd.dpr".
    bool optionsEnded = false;
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString &arg = Arguments.at(i);
        if (optionsEnded || !arg.startsWith(QLatin1String("--")) ) {
            // A lone "-" is a positional word; any other single-dash word before "--" is an error,
            // since there are no short options.
            if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
                result.Error = QStringLiteral("unknown option \"%1\"").arg(arg);
                return result;
            }
            o.Arguments << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // --help anywhere after the command turns the run into help, even if later words would be
        // errors.
        if (arg == QLatin1String("--help")) {
            o.Command = QStringLiteral("help");
            return result;
        }
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        // For "--ide=9.0", equals is 5, so the name is "ide" and the value "9.0"; without '=',
        // mid(2, -1) takes the rest of the word.
        const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
        const OptionInfo *option = findOption(name);
        if (!option) {
            result.Error = QStringLiteral("unknown option \"--%1\"").arg(name);
            return result;
        }
        // The option is checked against the command before its value is read.
        if (!(option->Commands & bit)) {
            result.Error = QStringLiteral("%1 does not take the option --%2").arg(o.Command, name);
            return result;
        }
        QString value;
        if (option->TakesValue) {
            if (equals >= 0) {
                value = arg.mid(equals + 1);
            } else if (i + 1 < Arguments.size()) {
                // The next word is taken as the value whatever it looks like, even if it starts
                // with "--", and i moves past it so it is not read again.
                value = Arguments.at(++i);
            } else if (name == QLatin1String("json") && o.Command == QLatin1String("list")) {
                // Only a trailing "--json" after list gets this default; any other valueless
                // option at the end is an error.
                value = QStringLiteral("-"); // "list --json" prints the document
            } else {
                result.Error = QStringLiteral("the option --%1 needs a value").arg(name);
                return result;
            }
        } else if (equals >= 0) {
            result.Error = QStringLiteral("the option --%1 takes no value").arg(name);
            return result;
        }
        // A setter's error text stops parsing just as Parse's own errors do.
        if (QString error = option->Set(o, value); !error.isEmpty()) {
            result.Error = error;
            return result;
        }
    }
    // The positional words are checked only after every option has been read; an empty text means
    // the line is correct.
    result.Error = checkArguments(o.Command, o.Arguments);
    return result;
}

QString CliParser::Usage()
{
    // A raw literal, so the help text prints exactly as laid out here.
    return QStringLiteral(R"(Usage: zemblar COMMAND [arguments] [options]
Without a command, zemblar starts its windows.

Commands:
  list [--json [FILE|-]]                 installed Delphi versions, their platforms and Bin
                                         folders, and the versions that could not be read
  build PROJECT [options]                build a .dpr, .dpk or .NBR (an .NBR brings its own
                                         settings; options override them)
  install PACKAGE [options]              build a package (.dpk, or an .NBR of one) and register
                                         it in the IDE, as the window's install command does
  group build|install FILE.nbgroup [options]
                                         build or install every member of a group
  clean FOLDER [--dry-run] [--yes]       the compiler's leftovers (.dcu .rsm .bak .vlb) below
                                         FOLDER: listed, and deleted only with --yes
  packages IDE list|add FILE|remove FILE the IDE's design-time packages
  experts IDE list|add FILE|remove FILE  the IDE's experts
  reopen IDE list|prune|clear projects|files
                                         the IDE's reopen lists
  Each takes --json FILE|- for a JSON document of what it found or changed.

  IDE is a name as "list" shows it ("Delphi XE2") or the registry version ("9.0").

Options of build, install and group:
  --ide IDE         the version to use; repeat it, or give "all", to run once per
                    version, each with its own result (default: an .NBR's own
                    version, otherwise the first installed)
  --platform P      win32, win64 or osx (default: an .NBR's or group's own, else win32)
  --debug           a debug build
  --output DIR      output folder of programs       --bpl DIR   of packages
  --dcp DIR         of package symbol files          --dcu DIR   of units
  --search [P=]PATHS  search path (folders separated by ";") of platform P, or of
                    the platform built; repeatable
  --options TEXT    extra compiler switches (one line; repeatable)
  --json FILE|-     a JSON document of the results ("-": standard output); every
                    command takes it
  --junit FILE      group runs: a JUnit XML file, one test case per member
  --dependency-order  group runs: members in the order their package requirements give

Other options:
  --dry-run         clean: list the files, delete nothing
  --yes             answer Yes to the questions the windows would ask (deleting
                    leftovers, removing a package or expert); without it they are
                    answered No and nothing is deleted or removed
  --wine-wait SECONDS  how long a registry change waits for Wine to end (default 15)
  --quiet           no compiler lines, no progress; results and errors only
  --no-color        no colours (also when NO_COLOR is set or output is not a terminal)
  --help, --version

Paths may be Linux paths or Windows paths of the Wine prefix ($WINEPREFIX, or ~/.wine).
Settings (default search paths and compiler options) come from Config.ini as in the windows.

Exit codes:
  0  success
  1  a build, install or change failed, or a question was answered No
  2  usage error: unknown command or option, missing argument, missing file
  3  environment refused: no Delphi found, the IDE named is not installed, Wine is
     running for the prefix, the registry cannot be read or changed
)");
}
