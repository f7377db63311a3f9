// What the window costs a build with a flood of output. The stand-in compiler
// prints 200,000 mixed lines (progress lines, hints, warnings, errors). Each
// round times, on the same project in a demo prefix:
//   - the baseline: the build through the tools component and the runner on
//     this thread, its lines handed to a receiver that only counts them;
//   - the window: the Build command of the main window (offscreen), from the
//     command to the batch that put the last line into the log widget.
// The run's fixed waits are set to nothing. During the window's run a 10 ms
// timer records how late it fires at worst: how long the event loop was
// blocked. The log's memory is the heap the shown log holds, per line
// (problems list emptied first).

#include "app/core/AppContext.h"
#include "app/core/BuildProblemsModel.h"
#include "app/core/BuildSession.h"
#include "app/core/FileDialogs.h"
#include "app/core/LogBatcher.h"
#include "app/core/MainState.h"
#include "app/core/Prompter.h"
#include "app/windows/AppWindows.h"
#include "app/windows/TMainForm.h"
#include "toolchain/TkvDelphiTools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kLines = 200000;
const QString kProject = QStringLiteral("C:\\Projects\\Noisy\\Noisy.dpr");

class SilentPrompter : public Prompter
{
public:
    int MessageDlg(const QString &, TMsgDlgType, TMsgDlgButtons) override { return mrOk; }
    bool Question(const QString &, const QString &) override { return false; }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    std::optional<int> ChooseColor(int) override { return std::nullopt; }
};

class NoDialogs : public FileDialogs
{
public:
    QString OpenFile(const FileDialogRequest &) override { return QString(); }
    QStringList OpenFiles(const FileDialogRequest &) override { return {}; }
    QString SaveFile(const FileDialogRequest &) override { return QString(); }
};

// CPU time of the calling thread.
double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Heap in use: the arena's blocks and the large ones mapped on their own.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

struct Fixture
{
    QTemporaryDir dir;
    QString prefix;
    bool ok = false;

    Fixture()
    {
        prefix = dir.path() + QStringLiteral("/prefix");
        ok = QProcess::execute(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-demoenv"), {prefix}) == 0;
        const QString project = prefix + QStringLiteral("/drive_c/Projects/Noisy");
        QDir().mkpath(project);
        QFile file(project + QStringLiteral("/Noisy.dpr"));
        ok = ok && file.open(QIODevice::WriteOnly)
             && file.write(QStringLiteral("program Noisy;\n{zemblar:mixed %1}\nbegin\nend.\n").arg(kLines).toUtf8()) > 0;
    }
};

double baselineSeconds(const Fixture &fixture, long &lines, double &cpu)
{
    TkvDelphiTools tools{WinePathMapper(fixture.prefix)};
    tools.SetBuildTargetVersion(Delphi7);
    tools.SetProjectFile(kProject);
    lines = 0;
    tools.SetOnDCCTextCallBack([&lines](const QString &) { ++lines; });
    QElapsedTimer timer;
    const double cpuBefore = threadCpuSeconds();
    timer.start();
    tools.Build();
    cpu = threadCpuSeconds() - cpuBefore;
    return timer.nsecsElapsed() / 1e9;
}

struct WindowRun
{
    double seconds = 0;
    double uiCpuSeconds = 0; // the user-interface thread's CPU time during the run
    double worstLatenessMs = 0;
    long lines = 0;
};

WindowRun windowRun(AppContext &ctx, TMainForm &form)
{
    BuildSession &session = ctx.Session();
    WindowRun run;
    QElapsedTimer timer;
    // After the window's own connection: the batch is in the widget when this runs.
    const QMetaObject::Connection shown =
        QObject::connect(&session.Log(), &LogBatcher::batchReady, [&](const QList<LogEntry> &entries) {
            run.seconds = timer.nsecsElapsed() / 1e9;
            run.lines += entries.size();
        });
    QElapsedTimer tick;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        run.worstLatenessMs = std::max(run.worstLatenessMs, tick.nsecsElapsed() / 1e6 - 10.0);
        tick.restart();
    });
    tick.start();
    heartbeat.start();
    const double cpuBefore = threadCpuSeconds();
    timer.start();
    form.findChild<QAction *>(QStringLiteral("Buiil1"))->trigger();
    session.WaitForEnd(600s);
    run.uiCpuSeconds = threadCpuSeconds() - cpuBefore;
    heartbeat.stop();
    QObject::disconnect(shown);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_LogAgainstRunner(benchmark::State &state)
{
    Fixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("the demo prefix could not be written");
        return;
    }
    AppContext ctx(AppPaths(fixture.dir.path() + QLatin1Char('/')), std::make_unique<SilentPrompter>(),
                   std::make_unique<NoDialogs>(), WinePathMapper(fixture.prefix));
    AppWindows windows(ctx);
    windows.MainForm->show();
    QCoreApplication::processEvents();
    ctx.Main().ChangeVersion(0);
    ctx.Session().SetWaits(BuildSession::Waits{0ms, 0ms, 0ms, 0ms});
    windows.MainForm->OpenProject(kProject, false);

    std::vector<double> ratios, lateness, cpuRatios;
    double baseline = 0, window = 0, memoryPerLine = 0;
    long baselineLines = 0, shownLines = 0;
    for (auto _ : state) {
        double baselineCpu = 0;
        const double b = baselineSeconds(fixture, baselineLines, baselineCpu);
        windows.MainForm->CloseProject1Click(); // empties the log before the heap is measured
        windows.MainForm->OpenProject(kProject, false);
        QCoreApplication::processEvents();
        const double before = heapBytes();
        const WindowRun run = windowRun(ctx, *windows.MainForm);
        ctx.Session().Problems().Clear();
        memoryPerLine = (heapBytes() - before) / double(run.lines);
        baseline += b;
        window += run.seconds;
        shownLines = run.lines;
        ratios.push_back(run.seconds / b);
        cpuRatios.push_back(run.uiCpuSeconds / baselineCpu);
        lateness.push_back(run.worstLatenessMs);
    }
    state.counters["lines_shown"] = double(shownLines);
    state.counters["lines_runner"] = double(baselineLines);
    state.counters["runner_s"] = baseline / double(state.iterations());
    state.counters["window_s"] = window / double(state.iterations());
    state.counters["time_ratio"] = median(ratios);
    state.counters["ui_cpu_ratio"] = median(cpuRatios);
    state.counters["worst_block_ms"] = *std::max_element(lateness.begin(), lateness.end());
    state.counters["log_bytes_per_line"] = memoryPerLine;
}

} // namespace

BENCHMARK(BM_LogAgainstRunner)->Iterations(11)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
