// How much reading a compiler's output through RunConsoleProcess costs, against
// the same stand-in compiler run by a shell with its output sent to /dev/null.
// Both are measured in the same run; the figures are the ratio of the two and
// the peak memory the reader needed against the size of the output.

#include "toolchain/RunConsoleProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kLines = 500000;

struct Fixture
{
    QTemporaryDir dir;
    QString compiler = QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-dcc");
    QString project;
    qint64 outputBytes = 0;

    Fixture()
    {
        project = dir.filePath(QStringLiteral("Noisy.dpr"));
        QFile file(project);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("program Noisy;\n{zemblar:lines %1}\nbegin\nend.\n").arg(kLines).toUtf8());
    }

    QString commandLine() const { return QStringLiteral("-Q -B \"%1\"").arg(project); }

    // The baseline: the shell runs the compiler and throws its output away.
    double shellSeconds() const
    {
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" -Q -B \"$1\" > /dev/null"), compiler, project});
        shell.waitForFinished(-1);
        return timer.nsecsElapsed() / 1e9;
    }
};

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_RunConsoleProcessAgainstShell(benchmark::State &state)
{
    Fixture fixture;
    double baseline = 0, measured = 0;
    long lines = 0;
    const long rssBefore = peakRssKb();
    for (auto _ : state) {
        baseline += fixture.shellSeconds();
        QStringList out, errors;
        lines = 0;
        QElapsedTimer timer;
        timer.start();
        RunConsoleProcess(fixture.compiler, fixture.commandLine(), &out, &errors, [&lines](const QString &) { ++lines; },
                          fixture.dir.path());
        measured += timer.nsecsElapsed() / 1e9;
        fixture.outputBytes = 0;
        for (const QString &line : out)
            fixture.outputBytes += line.size() + 2;
    }
    const long rssGrowthKb = peakRssKb() - rssBefore;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["output_MB"] = fixture.outputBytes / 1e6;
    state.counters["time_ratio"] = measured / baseline;
    state.counters["peak_memory_ratio"] = rssGrowthKb * 1024.0 / static_cast<double>(fixture.outputBytes);
}

} // namespace

BENCHMARK(BM_RunConsoleProcessAgainstShell)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
