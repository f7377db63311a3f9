// How much reading a compiler's output through RunConsoleProcess costs. The
// producer is the stand-in compiler writing 500,000 lines. Each round times, on
// the same output:
//   - the pipe's floor: the producer piped into `cat > /dev/null`;
//   - the usual Qt reader: a QProcess whose ready-read handler appends, splits
//     complete lines, decodes, trims and builds the same two lists;
//   - the runner, with a line receiver and both lists.
// Every reader frees its lists inside its timed span. The figures are the
// medians of the per-round ratios, and the runner's peak memory (measured on a
// first run, before anything else has grown the heap) against the output size.

#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "toolchain/RunConsoleProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLines = 500000;
constexpr int kRounds = 5;

struct Producer
{
    QTemporaryDir dir;
    QString compiler = QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-dcc");
    QString project;

    Producer()
    {
        project = dir.filePath(QStringLiteral("Noisy.dpr"));
        QFile file(project);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("program Noisy;\n{zemblar:lines %1}\nbegin\nend.\n").arg(kLines).toUtf8());
    }

    QStringList arguments() const { return {QStringLiteral("-Q"), QStringLiteral("-B"), project}; }
    QString commandLine() const { return QStringLiteral("-Q -B \"%1\"").arg(project); }
};

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double pipeFloorSeconds(const Producer &producer)
{
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" -Q -B \"$1\" | cat > /dev/null"),
                                            producer.compiler, producer.project});
    shell.waitForFinished(-1);
    return seconds(timer);
}

// The way Qt code usually reads a tool's output: the ready-read handler appends
// what came, cuts off each complete line, decodes it from the tool's code page,
// keeps it for the list and hands on the trimmed text.
double qtReaderSeconds(const Producer &producer, long &received)
{
    const int codePage = CodePageSettings::oemCodePage();
    QElapsedTimer timer;
    timer.start();
    {
        QStringList out, errors;
        QByteArray buffer, errorBuffer;
        received = 0;
        QProcess process;
        process.setWorkingDirectory(producer.dir.path());
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
            buffer += process.readAllStandardOutput();
            qsizetype lf;
            while ((lf = buffer.indexOf('\n')) >= 0) {
                QByteArray line = buffer.left(lf);
                buffer.remove(0, lf + 1);
                if (line.endsWith('\r'))
                    line.chop(1);
                const QString text = CodePage::decode(line, codePage);
                out.append(text);
                if (!text.trimmed().isEmpty())
                    ++received;
            }
        });
        QObject::connect(&process, &QProcess::readyReadStandardError, [&] { errorBuffer += process.readAllStandardError(); });
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start(producer.compiler, producer.arguments());
        loop.exec();
        if (!buffer.isEmpty())
            out.append(CodePage::decode(buffer, codePage));
        errors = CodePage::decode(errorBuffer, codePage).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return seconds(timer);
}

double runnerSeconds(const Producer &producer, long &received, qint64 *outputBytes = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    {
        QStringList out, errors;
        received = 0;
        RunConsoleProcess(producer.compiler, producer.commandLine(), &out, &errors,
                          [&received](const QString &) { ++received; }, producer.dir.path());
        if (outputBytes) {
            *outputBytes = 0;
            for (const QString &line : std::as_const(out))
                *outputBytes += line.size() + 2;
        }
    }
    return seconds(timer);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

long peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

void BM_ConsoleRunner(benchmark::State &state)
{
    const Producer producer;
    long received = 0;
    qint64 outputBytes = 0;
    const long before = residentBytes();
    runnerSeconds(producer, received, &outputBytes);
    const double memoryRatio = static_cast<double>(peakResidentBytes() - before) / static_cast<double>(outputBytes);

    std::vector<double> floors, qts, runners, againstFloor, againstQt;
    for (auto _ : state) {
        const double floor = pipeFloorSeconds(producer);
        long qtReceived = 0;
        const double qt = qtReaderSeconds(producer, qtReceived);
        const double runner = runnerSeconds(producer, received);
        if (qtReceived != received)
            state.SkipWithError("the two readers saw different lines");
        floors.push_back(floor);
        qts.push_back(qt);
        runners.push_back(runner);
        againstFloor.push_back(runner / floor);
        againstQt.push_back(runner / qt);
    }
    state.counters["lines"] = static_cast<double>(received);
    state.counters["output_MB"] = static_cast<double>(outputBytes) / 1e6;
    state.counters["pipe_floor_ms"] = median(floors) * 1e3;
    state.counters["qt_reader_ms"] = median(qts) * 1e3;
    state.counters["runner_ms"] = median(runners) * 1e3;
    state.counters["runner_vs_pipe_floor"] = median(againstFloor);
    state.counters["runner_vs_qt_reader"] = median(againstQt);
    state.counters["peak_memory_vs_output"] = memoryRatio;
}

} // namespace

BENCHMARK(BM_ConsoleRunner)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
