// Start-up of the program, measured as ratios within one run:
//  - process start to the main window's first paint on the demo prefix (with
//    ZEMBLAR_QUIT_AFTER_FIRST_PAINT=1 the program prints the steady-clock time
//    of its first paint and quits), against a plain Qt window of the same size
//    started the same way;
//  - the same start on a prefix whose user.reg is 20 MB (eleven versions with
//    2,000 known packages each), against reading those eleven versions in a
//    fresh process as the program does (this program started with
//    --read-eleven-versions <prefix>): only that read may grow with the registry.
// Children use the Qt platform of the environment (xcb under xvfb-run, or
// offscreen when no display is set).
#include "UserRegGenerator.h"

#include "platform/WinePathMapper.h"
#include "toolchain/TkvDelphiTools.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 15;
const QString kBin = QStringLiteral(ZEMBLAR_BIN_DIR);
// The main window's size: the 508 x 563 client area with its menu and status bar.
const QStringList kWindowSize{QStringLiteral("508"), QStringLiteral("610")};

void fail(const QString &why)
{
    qFatal("%s", qPrintable(why));
}

// Copies of the program and what it loads beside it, two prefixes and the
// environment the children start with.
struct Setup
{
    QTemporaryDir dir;
    QString program;
    QString demoPrefix;
    QString largePrefix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    Setup()
    {
        const QString app = dir.filePath(QStringLiteral("app"));
        QDir().mkpath(app);
        for (const char *file : {"zemblar", "libbass.so", "Sound.dat"}) {
            if (!QFile::copy(kBin + QLatin1Char('/') + QLatin1String(file), app + QLatin1Char('/') + QLatin1String(file)))
                fail(QStringLiteral("cannot copy %1 from %2").arg(QLatin1String(file), kBin));
        }
        program = app + QStringLiteral("/zemblar");
        QFile::setPermissions(program, QFile::permissions(kBin + QStringLiteral("/zemblar")));

        demoPrefix = dir.filePath(QStringLiteral("demo"));
        if (QProcess::execute(kBin + QStringLiteral("/zemblar-demoenv"), {demoPrefix}) != 0)
            fail(QStringLiteral("zemblar-demoenv failed"));
        QProcess commonDir;
        commonDir.start(kBin + QStringLiteral("/zemblar-demoenv"), {QStringLiteral("--bdscommondir")});
        commonDir.waitForFinished();
        environment.insert(QStringLiteral("BDSCOMMONDIR"), QString::fromLocal8Bit(commonDir.readAllStandardOutput().trimmed()));
        environment.insert(QStringLiteral("ZEMBLAR_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        largePrefix = dir.filePath(QStringLiteral("large"));
        QDir large(largePrefix);
        large.mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"), large.filePath(QStringLiteral("dosdevices/c:")));
        for (int v = 0; v < UserRegGenerator::delphiVersionKeys().size(); ++v)
            large.mkpath(QStringLiteral("drive_c/Program Files/Delphi %1/Bin").arg(v));
        QFile userReg(large.filePath(QStringLiteral("user.reg")));
        const QByteArray content = UserRegGenerator::generate();
        if (!userReg.open(QIODevice::WriteOnly) || userReg.write(content) != content.size())
            fail(QStringLiteral("cannot write the large user.reg"));
    }

    // From the start of the process to the first paint it reports.
    double startSeconds(const QString &executable, const QStringList &arguments, const QString &prefix) const
    {
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("WINEPREFIX"), prefix);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardErrorFile(QProcess::nullDevice());
        const auto started = std::chrono::steady_clock::now().time_since_epoch();
        process.start(executable, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            fail(QStringLiteral("%1 did not start and quit cleanly").arg(executable));
        const QList<QByteArray> report = process.readAllStandardOutput().trimmed().split(' ');
        if (report.size() != 2 || report[0] != "first-paint-ns")
            fail(QStringLiteral("%1 did not report its first paint").arg(executable));
        return (report[1].toLongLong() - std::chrono::nanoseconds(started).count()) / 1e9;
    }
};

const Setup &setup()
{
    static const Setup instance;
    return instance;
}

// The median and the fastest of one measurement's runs, in milliseconds. On a
// shared machine other work only ever adds time, so the fastest run is the
// steadier figure; both are reported.
struct Figures
{
    double median = 0;
    double fastest = 0;
};

// Runs each measurement kRuns times, interleaved, after one warm-up each.
std::vector<Figures> interleaved(const std::vector<std::function<double()>> &measures)
{
    std::vector<std::vector<double>> samples(measures.size());
    for (const auto &measure : measures)
        measure();
    for (int run = 0; run < kRuns; ++run) {
        for (std::size_t m = 0; m < measures.size(); ++m)
            samples[m].push_back(measures[m]() * 1000);
    }
    std::vector<Figures> figures;
    for (auto &s : samples) {
        std::sort(s.begin(), s.end());
        figures.push_back({s[s.size() / 2], s.front()});
    }
    return figures;
}

double programOn(const QString &prefix)
{
    return setup().startSeconds(setup().program, {}, prefix);
}

void BM_StartupAgainstPlainWindow(benchmark::State &state)
{
    const Setup &s = setup();
    for (auto _ : state) {
        const std::vector<Figures> ms = interleaved({
            [&] { return s.startSeconds(kBin + QStringLiteral("/startup_baseline"), kWindowSize, s.demoPrefix); },
            [&] { return programOn(s.demoPrefix); },
        });
        state.counters["plain_window_ms"] = ms[0].median;
        state.counters["program_ms"] = ms[1].median;
        state.counters["program_per_plain_window"] = ms[1].median / ms[0].median;
        state.counters["fastest_program_per_plain_window"] = ms[1].fastest / ms[0].fastest;
    }
}
BENCHMARK(BM_StartupAgainstPlainWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

const char kReadElevenVersions[] = "--read-eleven-versions";

// The eleven versions read the way the program starts them: the tools component
// on the prefix's own registry, not parsed yet. Prints the time it took.
int readElevenVersions(const QString &prefix)
{
    QElapsedTimer timer;
    timer.start();
    const TkvDelphiTools tools{WinePathMapper(prefix)};
    const qint64 nanoseconds = timer.nsecsElapsed();
    if (tools.DelphiToolCount() != 11)
        return 1;
    std::printf("read-ns %lld\n", static_cast<long long>(nanoseconds));
    std::fflush(stdout);
    std::_Exit(0); // the tools' teardown is not part of the read
}

double elevenVersionsSeconds(const QString &prefix)
{
    QProcess process;
    process.start(QStringLiteral("/proc/self/exe"), {QLatin1String(kReadElevenVersions), prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        fail(QStringLiteral("reading the eleven versions failed"));
    const QList<QByteArray> report = process.readAllStandardOutput().trimmed().split(' ');
    if (report.size() != 2 || report[0] != "read-ns")
        fail(QStringLiteral("the eleven-version read gave no time"));
    return report[1].toLongLong() / 1e9;
}

void BM_StartupOnLargeRegistry(benchmark::State &state)
{
    const Setup &s = setup();
    for (auto _ : state) {
        const std::vector<Figures> ms = interleaved({
            [&] { return programOn(s.demoPrefix); },
            [&] { return programOn(s.largePrefix); },
            [&] { return elevenVersionsSeconds(s.largePrefix); },
        });
        const double growth = ms[1].median - ms[0].median;
        state.counters["demo_prefix_ms"] = ms[0].median;
        state.counters["large_registry_ms"] = ms[1].median;
        state.counters["growth_ms"] = growth;
        state.counters["eleven_versions_read_ms"] = ms[2].median;
        // At most the read itself plus 50 ms: 1 or less holds.
        state.counters["growth_per_allowance"] = growth / (ms[2].median + 50);
        state.counters["fastest_growth_per_allowance"] = (ms[1].fastest - ms[0].fastest) / (ms[2].fastest + 50);
    }
}
BENCHMARK(BM_StartupOnLargeRegistry)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kReadElevenVersions) == 0)
        return readElevenVersions(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
