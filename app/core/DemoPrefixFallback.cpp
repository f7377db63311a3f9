/*
 * Checks once at start whether the prefix the tools read has no registered version. If so, it runs
 * the demo generator twice: first with Location() to write the prefix, then with --bdscommondir to
 * read the common folder from its output. After that it sets WINEPREFIX and BDSCOMMONDIR for this
 * process. runGenerator turns every failure into a reason, which goes to standard error and the
 * Outcome's problem.
 */
#include "app/core/DemoPrefixFallback.h"

#include "toolchain/TkvDelphiTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Writing the demo copies the stand-in tools; a busy machine may take a while.
constexpr int kGeneratorTimeoutMs = 60000;

} // namespace

DemoPrefixFallback::DemoPrefixFallback(const AppPaths &paths) : m_paths(paths) {}

bool DemoPrefixFallback::Needed(const TkvDelphiTools &tools)
{
    // The tools have just read this registry, so asking again costs no parse.
    return !TkvDelphiTools::AnyVersionRegistered(tools.Host()->registry());
}

QString DemoPrefixFallback::Location()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo-prefix");
}

DemoPrefixFallback::Outcome DemoPrefixFallback::UseIfNeeded(const TkvDelphiTools &tools) const
{
    Outcome outcome;
    if (!Needed(tools))
        return outcome;
    // Taken before Apply, so the notice names the prefix the tools read.
    const QString emptyPrefix = tools.Host()->prefixPath();
    outcome.Used = Apply(&outcome.Problem);
    if (!outcome.Used) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.Problem));
        return outcome;
    }
    std::fprintf(stderr, "No Delphi found in %s; using the demo prefix %s.\n", qPrintable(emptyPrefix),
                 qPrintable(Location()));
    // Short enough for the main window's status bar.
    QString shown = emptyPrefix;
    const QString home = QDir::homePath();
    // With home /home/u, "/home/u/.wine" is shown as "~/.wine"; "/home/u2/x" stays whole because a
    // slash must follow the home folder.
    if (shown.startsWith(home + QLatin1Char('/')))
        shown.replace(0, home.size(), QStringLiteral("~"));
    outcome.Notice = QStringLiteral("No Delphi found in %1: showing the demo IDEs.").arg(shown);
    return outcome;
}

bool DemoPrefixFallback::Apply(QString *error) const
{
    QByteArray commonDir;
    // The second run happens only after the first succeeded, and the environment changes only
    // after both did, so any failure leaves it as it was.
    if (!runGenerator({Location()}, nullptr, error) || !runGenerator({QStringLiteral("--bdscommondir")}, &commonDir, error))
        return false;
    qputenv("WINEPREFIX", QFile::encodeName(Location()));
    qputenv("BDSCOMMONDIR", commonDir.trimmed());
    return true;
}

bool DemoPrefixFallback::runGenerator(const QStringList &arguments, QByteArray *output, QString *error) const
{
    const QString program = m_paths.demoGenerator();
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The demo prefix could not be written: %1").arg(why);
        return false;
    };
    QProcess generator;
    generator.setProgram(program);
    generator.setArguments(arguments);
    // A generator that reads input sees end of file instead of waiting on the terminal.
    generator.setStandardInputFile(QProcess::nullDevice());
    generator.start();
    if (!generator.waitForStarted())
        return fail(QStringLiteral("%1 cannot be started (%2).").arg(program, generator.errorString()));
    if (!generator.waitForFinished(kGeneratorTimeoutMs)) {
        // After the timeout the process is killed and waited for before the failure is returned.
        generator.kill();
        generator.waitForFinished();
        return fail(QStringLiteral("%1 did not finish.").arg(program));
    }
    if (generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(generator.readAllStandardError()).trimmed();
        // The generator's own error text, when it printed any, becomes the reason.
        return fail(said.isEmpty() ? QStringLiteral("%1 failed.").arg(program) : said);
    }
    if (output)
        *output = generator.readAllStandardOutput();
    return true;
}
