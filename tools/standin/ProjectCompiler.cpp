/*
 * Runs one compile of a Delphi project the way the console compiler reports it. run opens and
 * scans the project, then compile walks each scanned file's unit references, test directives and
 * scan problems in source order. Through useUnit it recurses into each unit not met before, so a
 * used unit is compiled before the rest of the file that uses it. The object's state (seen units,
 * the project's "in" files, the compiled-unit list, line and byte totals) builds up across that
 * recursion and feeds the outputs written at the end. openProject must run before compile, because
 * it creates the unit locator that useUnit and requirePackage dereference.
 */
#include "ProjectCompiler.h"

#include "platform/AtomicFileWriter.h"
#include "platform/TextFileCodec.h"
#include "platform/WinePathMapper.h"
#include "tools/standin/BuildProducts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <variant>

namespace {

using Scanner = DelphiSourceScanner;
using Directive = Scanner::TestDirective;

// The contents of a source file in the order the compiler meets them.
using Event = std::variant<const Scanner::UnitReference *, const Directive *, const Scanner::Problem *>;

// Merges the three scan lists into one list ordered by source offset. At equal offsets stable_sort
// keeps append order: references, then directives, then problems. The pointers point into `scan`,
// so the result must not outlive it.
QList<std::pair<qsizetype, Event>> eventsOf(const Scanner::Result &scan)
{
    QList<std::pair<qsizetype, Event>> events;
    for (const auto &r : scan.references)
        events.append({r.offset, Event(&r)});
    for (const auto &d : scan.directives)
        events.append({d.offset, Event(&d)});
    for (const auto &p : scan.problems)
        events.append({p.offset, Event(&p)});
    std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return events;
}

// The default branch covers Fatal and any other kind. runDirective only calls this for Hint,
// Warning and Error.
QString messageKind(Directive::Kind kind)
{
    switch (kind) {
    case Directive::Kind::Hint:
        return QStringLiteral("Hint");
    case Directive::Kind::Warning:
        return QStringLiteral("Warning");
    case Directive::Kind::Error:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Fatal");
    }
}

// What a file builds: its heading says so; a file without one goes by its extension.
DelphiSourceScanner::FileKind kindOf(const QString &path, const Scanner::Result &scan)
{
    if (scan.kind != Scanner::FileKind::Unknown)
        return scan.kind;
    // For example "Main.PAS" gives "pas" and so Unit, and ".dpr" or no suffix gives Program. A
    // library or package needs its heading, or a .dpk name for a package.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("dpk")   ? Scanner::FileKind::Package
           : suffix == QLatin1String("pas") ? Scanner::FileKind::Unit
                                            : Scanner::FileKind::Program;
}

// Predefined symbols plus each defined option's name: "DEBUG=1" adds "DEBUG", because section
// keeps the text before the first '='. Values are dropped.
QSet<QString> definesFor(const CompilerIdentity &identity, const CompilerOptions &options)
{
    QSet<QString> defines = identity.predefinedSymbols();
    for (const QString &symbol : options.defines)
        defines.insert(symbol.section(QLatin1Char('='), 0, 0));
    return defines;
}

} // namespace

// m_index is declared before m_resolver, so the index exists when the resolver is built on it.
// m_locator stays null until openProject.
ProjectCompiler::ProjectCompiler(const CompilerIdentity &identity, const CompilerOptions &options,
                                 const WinePathMapper &mapper, ConsoleWriter &out, ConsoleWriter &err)
    : m_identity(identity),
      m_options(options),
      m_mapper(mapper),
      m_out(out),
      m_err(err),
      m_resolver(mapper, m_index),
      m_scanner(definesFor(identity, options), identity.versionNumber())
{
}

// The banner is written first, even when no project is named. Exit 1 covers a missing name, an
// unreadable project, compile errors or a fatal, and a failed output write; the summary line
// appears only on success.
int ProjectCompiler::run()
{
    // Started before the banner, so the reported seconds cover the whole run.
    m_timer.start();
    for (const QString &line : m_identity.banner())
        m_out.writeLine(line);
    if (m_options.projectFile.isEmpty()) {
        m_out.writeLine(QStringLiteral("Syntax: dcc [options] filename [options]"));
        return 1;
    }
    Source project;
    if (!openProject(project))
        return 1;
    if (compile(project, true) != Outcome::Ok || !writeProjectOutputs(project))
        return 1;
    // Elapsed milliseconds are shown as seconds with two decimals: 1234 ms prints "1.23".
    m_out.writeLine(QStringLiteral("%1 lines, %2 seconds, %3 bytes code, %4 bytes data.")
                        .arg(m_lines)
                        .arg(double(m_timer.elapsed()) / 1000.0, 0, 'f', 2)
                        .arg(m_codeBytes)
                        .arg(m_dataBytes));
    return 0;
}

bool ProjectCompiler::openProject(Source &project)
{
    const QString current = QDir::currentPath();
    // An empty resolved path is treated as not found below.
    QString path = m_resolver.resolve(m_options.projectFile, current);
    // A project named without its extension is looked for as a program, then as a package.
    if (!QFileInfo(path).isFile() && !path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        // .dpr is tried before .dpk and the first existing file wins. If neither exists, path
        // keeps the extensionless result and readSource rejects it.
        for (const char *extension : {".dpr", ".dpk"}) {
            const QString candidate = m_resolver.resolve(m_options.projectFile + QLatin1String(extension), current);
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
    }
    if (path.isEmpty() || !readSource(path, project)) {
        fatal(QString(), QStringLiteral("F1026"), QStringLiteral("File not found: '%1'").arg(m_options.projectFile));
        return false;
    }
    // The project folder is the base for "in" clauses and the default folder for project outputs.
    m_projectFolder = QFileInfo(path).absolutePath();

    // The project folder is searched first. Unresolvable and duplicate entries are skipped, and
    // first appearance sets the order.
    QStringList folders{m_projectFolder};
    for (const QString &entry : m_options.unitPaths) {
        const QString folder = m_resolver.resolve(entry, current);
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    m_locator = std::make_unique<UnitLocator>(m_index, folders, m_options.namespaces);

    // The project's "in" clauses say where those units are for every file of the compile.
    for (const auto &reference : project.scan.references) {
        // Keys are lower-cased to match useUnit's lookup, so unit names match regardless of case.
        // A later clause for the same name overwrites an earlier one.
        if (reference.hasInFile)
            m_projectUnitFiles.insert(reference.name.toLower(), m_resolver.resolve(reference.inFile, m_projectFolder));
    }
    return true;
}

bool ProjectCompiler::readSource(const QString &path, Source &source)
{
    QFile file(path);
    // The isFile check rejects folders before open is tried. On failure `source` is left
    // untouched.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    source.path = path;
    source.fileName = QFileInfo(path).fileName();
    // Decoded by TextFileCodec and scanned with the defines fixed in the constructor.
    source.scan = m_scanner.scan(TextFileCodec::decode(file.readAll()));
    return true;
}

// A requires-clause reference that is not found, a scan problem or an Error directive each counts
// as an error and the walk goes on. A Fatal returns at once and skips the progress line, the
// totals and this file's output.
ProjectCompiler::Outcome ProjectCompiler::compile(const Source &source, bool isProject)
{
    int errors = 0;
    for (const auto &[offset, event] : eventsOf(source.scan)) {
        Outcome outcome = Outcome::Ok;
        if (const auto *reference = std::get_if<const Scanner::UnitReference *>(&event)) {
            if ((*reference)->clause == Scanner::Clause::Requires)
                errors += requirePackage(source, **reference) ? 0 : 1;
            else
                outcome = useUnit(source, **reference);
        } else if (const auto *directive = std::get_if<const Directive *>(&event)) {
            outcome = runDirective(source, **directive, errors);
        } else {
            const Scanner::Problem &problem = *std::get<const Scanner::Problem *>(event);
            report(source, problem.line, QStringLiteral("Error"), problem.code, problem.text);
            ++errors;
        }
        if (outcome == Outcome::Fatal)
            return Outcome::Fatal;
    }
    // Totals are added even when the file had errors.
    progress(source, source.scan.endLine);
    m_lines += source.scan.lineCount;
    // Both sizes come from the line count alone: a 100-line file adds 512 + 2800 = 3312 code bytes
    // and 64 + 400 = 464 data bytes.
    m_codeBytes += 512 + 28 * qint64(source.scan.lineCount);
    m_dataBytes += 64 + 4 * qint64(source.scan.lineCount);
    if (errors > 0)
        return Outcome::Errors;
    // Every used unit gets a .dcu; the project gets one here only when it is itself a unit. Units
    // are appended as they finish, so a unit comes after the units it uses.
    if (!isProject || kindOf(source.path, source.scan) == Scanner::FileKind::Unit) {
        m_compiledUnits.append(QFileInfo(source.path).completeBaseName());
        if (!writeUnitOutput(source))
            return Outcome::Fatal;
    }
    return Outcome::Ok;
}

ProjectCompiler::Outcome ProjectCompiler::useUnit(const Source &from, const Scanner::UnitReference &reference)
{
    const QString key = reference.name.toLower();
    // Each unit is resolved once per run. Once its key is inserted, later references to it,
    // including cycles back to it, return here.
    if (m_seenUnits.contains(key))
        return Outcome::Ok;
    QString path;
    // The message names the .dcu unless an "in" clause gave a file name.
    QString missing = reference.name + QStringLiteral(".dcu");
    if (reference.hasInFile) {
        // A file's own "in" clause is resolved against that file's folder and takes precedence
        // over the project's clauses.
        path = m_resolver.resolve(reference.inFile, QFileInfo(from.path).absolutePath());
        missing = reference.inFile;
    } else if (m_projectUnitFiles.contains(key)) {
        path = m_projectUnitFiles.value(key);
    } else {
        const UnitLocator::Found found = m_locator->findUnit(reference.name);
        // Compiled and runtime units are accepted without reading any source. Other kinds fall
        // through with found.path, which may be empty and then leads to F1026.
        if (found.kind == UnitLocator::Kind::Compiled || found.kind == UnitLocator::Kind::Runtime) {
            m_seenUnits.insert(key);
            return Outcome::Ok;
        }
        path = found.path;
    }
    Source unit;
    if (path.isEmpty() || !readSource(path, unit)) {
        fatal(location(from, reference.line), QStringLiteral("F1026"), QStringLiteral("File not found: '%1'").arg(missing));
        return Outcome::Fatal;
    }
    // Inserted before compiling, so a unit reached again through its own uses is skipped instead
    // of recursed into.
    m_seenUnits.insert(key);
    // The using file's progress line comes before the used unit's lines.
    progress(from, reference.line);
    const Outcome outcome = compile(unit, false);
    // Errors in a used unit become a fatal F2063 at the use site, so the using file stops as well.
    // Fatal and Ok pass through unchanged.
    if (outcome == Outcome::Errors) {
        fatal(location(from, reference.line), QStringLiteral("F2063"),
              QStringLiteral("Could not compile used unit '%1'").arg(unit.fileName));
        return Outcome::Fatal;
    }
    return outcome;
}

bool ProjectCompiler::requirePackage(const Source &from, const Scanner::UnitReference &reference)
{
    // The package search also covers the DCP output folder from the options.
    const QStringList extra{outputFolder(m_options.dcpOutput, QString())};
    if (m_locator->findPackage(reference.name, extra).kind != UnitLocator::Kind::Missing)
        return true;
    report(from, reference.line, QStringLiteral("Error"), QStringLiteral("E2202"),
           QStringLiteral("Required package '%1' not found").arg(reference.name));
    return false;
}

// `errors` is compile's counter, so an Error directive fails the file without stopping the walk,
// while Fatal stops it. Delay and Stderr flush standard output first so earlier lines appear
// before the pause or the error line. Crash flushes both streams, then ends the process without
// writing outputs.
ProjectCompiler::Outcome ProjectCompiler::runDirective(const Source &from, const Directive &directive, int &errors)
{
    switch (directive.kind) {
    case Directive::Kind::Hint:
    case Directive::Kind::Warning:
        report(from, directive.line, messageKind(directive.kind), directive.code, directive.text);
        return Outcome::Ok;
    case Directive::Kind::Error:
        report(from, directive.line, messageKind(directive.kind), directive.code, directive.text);
        ++errors;
        return Outcome::Ok;
    case Directive::Kind::Fatal:
        fatal(location(from, directive.line), directive.code, directive.text);
        return Outcome::Fatal;
    case Directive::Kind::Lines:
    case Directive::Kind::Mixed:
        flood(from, directive.line, directive.count, directive.kind == Directive::Kind::Mixed);
        return Outcome::Ok;
    case Directive::Kind::Delay:
        m_out.flush();
        QThread::msleep(static_cast<unsigned long>(directive.count));
        return Outcome::Ok;
    case Directive::Kind::Stderr:
        m_out.flush();
        m_err.writeLine(directive.text);
        m_err.flush();
        return Outcome::Ok;
    case Directive::Kind::Crash:
        m_out.flush();
        m_err.flush();
        std::abort();
    }
    // Reached only by a kind value outside the listed cases.
    return Outcome::Ok;
}

// Many lines at once: hints, or with `mixed` plain progress lines, hints,
// warnings and errors in turn (output only: the compile's result stays). The
// text around the counter is encoded once, so that hundreds of thousands of
// lines cost little more than writing them.
void ProjectCompiler::flood(const Source &from, int line, qint64 count, bool mixed)
{
    const QString unit = QFileInfo(from.path).completeBaseName();
    const QString place = location(from, line);
    struct Pattern
    {
        QByteArray prefix;
        QByteArray suffix;
    };
    // Each Pattern holds the whole formatted message up to the counter as its prefix, and the tail
    // plus CRLF as its suffix. The number goes between them.
    const auto message = [&](const char *kind, const char *code, const QString &text, const QString &tail) {
        return Pattern{m_out.encode(m_identity.message(place, QLatin1String(kind), QLatin1String(code), text)),
                       m_out.encode(tail) + "\r\n"};
    };
    QList<Pattern> patterns;
    // In mixed mode a bare "Unit.pas(n)" progress line leads the cycle, giving four patterns;
    // otherwise only the hint is used.
    if (mixed)
        patterns << Pattern{m_out.encode(unit + QStringLiteral(".pas(")), ")\r\n"};
    patterns << message("Hint", "H2164", QStringLiteral("Variable 'Line"),
                        QStringLiteral("' is declared but never used in '%1'").arg(unit));
    if (mixed) {
        patterns << message("Warning", "W1036", QStringLiteral("Variable 'Line"),
                            QStringLiteral("' might not have been initialized"));
        patterns << message("Error", "E2003", QStringLiteral("Undeclared identifier: 'Line"), QStringLiteral("'"));
    }
    QByteArray chunk;
    chunk.reserve(64 * 1024);
    char digits[24];
    for (qint64 i = 1; i <= count; ++i) {
        // Line i uses pattern (i-1) mod size. When mixed, i=1 is progress, 2 a hint, 3 a warning,
        // 4 an error, and 5 starts over.
        const Pattern &pattern = patterns.at(qsizetype((i - 1) % patterns.size()));
        // A positive qint64 has at most 19 digits, so 24 chars always suffice.
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i);
        const qsizetype length = end - digits;
        chunk.append(pattern.prefix);
        // Pads to seven digits: 42 is written "0000042", and numbers of seven or more digits are
        // written as they are.
        for (qsizetype pad = length; pad < 7; ++pad)
            chunk.append('0');
        chunk.append(digits, length);
        chunk.append(pattern.suffix);
        // Flushing at 60 KiB within the 64 KiB reservation leaves room for the line appended just
        // before the check.
        if (chunk.size() >= 60 * 1024) {
            m_out.writeBytes(chunk.constData(), chunk.size());
            chunk.resize(0);
        }
    }
    // Writes the remainder, which is empty when count is 0.
    m_out.writeBytes(chunk.constData(), chunk.size());
}

QString ProjectCompiler::outputFolder(const QString &option, const QString &fallback) const
{
    // An empty option yields the fallback unresolved. A given option is resolved against the
    // current directory, not the project folder.
    return option.isEmpty() ? fallback : m_resolver.resolve(option, QDir::currentPath());
}

bool ProjectCompiler::writeOutput(const QString &option, const QString &fallbackFolder, const QString &fileName,
                                  const QByteArray &data)
{
    const QString folder = outputFolder(option, fallbackFolder);
    const QString path = QDir(folder).filePath(fileName);
    // An empty folder means the option could not be resolved. After a successful write the index
    // forgets that folder, so later lookups there can find the new file.
    if (!folder.isEmpty() && AtomicFileWriter::write(path, data)) {
        m_index.forget(folder);
        return true;
    }
    // A folder on a drive the prefix lacks is shown as it was given.
    const QString shown = folder.isEmpty() ? option + QLatin1Char('\\') + fileName : m_mapper.toWindows(path);
    fatal(QString(), QStringLiteral("F2039"), QStringLiteral("Could not create output file '%1'").arg(shown));
    return false;
}

// Records every name the unit references. The .dcu defaults to the unit's own folder, while
// project outputs default to the project folder.
bool ProjectCompiler::writeUnitOutput(const Source &unit)
{
    QStringList used;
    for (const auto &reference : unit.scan.references)
        used.append(reference.name);
    const QFileInfo info(unit.path);
    return writeOutput(m_options.dcuOutput, info.absolutePath(), info.completeBaseName() + QStringLiteral(".dcu"),
                       BuildProducts::compiledUnit(m_identity, info.completeBaseName(), unit.scan.lineCount, used));
}

bool ProjectCompiler::writeProjectOutputs(const Source &project)
{
    const QFileInfo info(project.path);
    const QString name = info.completeBaseName();
    const Scanner::FileKind kind = kindOf(project.path, project.scan);
    switch (kind) {
    case Scanner::FileKind::Package: {
        QStringList required;
        for (const auto &reference : project.scan.references) {
            if (reference.clause == Scanner::Clause::Requires)
                required.append(reference.name);
        }
        // Null when the scan found no description, so an absent description stays distinct from an
        // empty one.
        const QString *description = project.scan.hasDescription ? &project.scan.description : nullptr;
        // The .dcp is written only if the .bpl succeeded, because && short-circuits.
        return writeOutput(m_options.bplOutput, m_projectFolder, name + QStringLiteral(".bpl"),
                           BuildProducts::package(m_identity, description, m_compiledUnits, required))
               && writeOutput(m_options.dcpOutput, m_projectFolder, name + QStringLiteral(".dcp"),
                              BuildProducts::packageSymbols(m_identity, name, m_compiledUnits, required));
    }
    case Scanner::FileKind::Library:
        return writeOutput(m_options.exeOutput, m_projectFolder, name + QStringLiteral(".dll"),
                           BuildProducts::library(m_identity));
    case Scanner::FileKind::Unit:
        return true; // its .dcu is written already
    // Program and any other kind build an executable, with the console flag taken from the scan.
    default:
        return writeOutput(m_options.exeOutput, m_projectFolder, name + QStringLiteral(".exe"),
                           BuildProducts::program(m_identity, project.scan.console));
    }
}

void ProjectCompiler::progress(const Source &source, int line)
{
    // Quiet mode drops only progress lines; report and fatal always write.
    if (!m_options.quiet)
        m_out.writeLine(location(source, line));
}

void ProjectCompiler::report(const Source &source, int line, const QString &kind, const QString &code, const QString &text)
{
    m_out.writeLine(m_identity.message(location(source, line), kind, code, text));
}

void ProjectCompiler::fatal(const QString &where, const QString &code, const QString &text)
{
    // `where` is empty for failures not tied to a source line, such as a missing project or output
    // file.
    m_out.writeLine(m_identity.message(where, QStringLiteral("Fatal"), code, text));
}

QString ProjectCompiler::location(const Source &source, int line)
{
    // Uses the file name as shown, not the host path: "Main.pas(12)".
    return QStringLiteral("%1(%2)").arg(source.fileName).arg(line);
}
