// What keeping a change for undo costs, on a large user.reg (~20 MB, 2,000
// Known Packages per version): a package registered and removed again, plain
// and recorded in the undo journal (the whole Known Packages key kept first,
// narrowed to the one value afterwards), and the undo of such a change. The
// figures that matter are ratios against the plain change of the same run.
#include "UserRegGenerator.h"

#include "app/core/UndoJournal.h"
#include "platform/HostContext.h"
#include "toolchain/TkvDelphiTool.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <functional>

namespace {

const QString kPackage = QStringLiteral("C:\\Bpl\\Bench.bpl");

// CPU time of this thread, so that other work on a shared machine does not
// stretch one side of a ratio.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of work, and its wall-clock seconds (which include the disk
// flushes of user.reg and of the journal) added to *wall.
double secondsOf(const std::function<void()> &work, double *wall)
{
    QElapsedTimer clock;
    clock.start();
    const double start = threadSeconds();
    work();
    const double cpu = threadSeconds() - start;
    *wall += double(clock.nsecsElapsed()) / 1e9;
    return cpu;
}

// A prefix with the generated user.reg, Delphi 7's Bin folder and a package file.
struct Prefix
{
    QTemporaryDir dir;
    HostContextPtr host;

    Prefix()
    {
        QFile file(dir.filePath(QStringLiteral("user.reg")));
        const QByteArray content = UserRegGenerator::generate();
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the benchmark's user.reg");
        file.close();
        QDir root(dir.path());
        root.mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:")));
        root.mkpath(QStringLiteral("drive_c/Program Files/Delphi 0/Bin"));
        root.mkpath(QStringLiteral("drive_c/Bpl"));
        QFile package(root.filePath(QStringLiteral("drive_c/Bpl/Bench.bpl")));
        if (!package.open(QIODevice::WriteOnly) || package.write("MZ") != 2)
            qFatal("cannot write the benchmark's package");
        host = HostContext::forPrefix(dir.path());
    }
};

void addAndRemove(TkvDelphiTool &tool)
{
    if (!tool.AddPackage(kPackage, QStringLiteral("Bench")) || !tool.RemovePackage(kPackage))
        qFatal("the benchmark's package change failed");
}

void BM_JournalAgainstPlainChange(benchmark::State &state)
{
    Prefix prefix;
    TkvDelphiTool tool(DelphiVersionTable::Row(Delphi7), prefix.host);
    UndoJournal journal(prefix.dir.filePath(QStringLiteral("RegistryUndo.json")));
    const QStringList keys = UndoJournal::PackageKeys(tool, {kPackage});
    double plain = 0;
    double recorded = 0;
    double undo = 0;
    double plainWall = 0;
    double recordedWall = 0;
    double undoWall = 0;
    for (auto _ : state) {
        plain += secondsOf([&] { addAndRemove(tool); }, &plainWall);
        recorded += secondsOf([&] { journal.Record(tool, keys, QStringLiteral("bench"), [&] { addAndRemove(tool); }); },
                              &recordedWall);
        // A change that is left in place, then undone.
        journal.Record(tool, keys, QStringLiteral("bench"), [&] { tool.AddPackage(kPackage, QStringLiteral("Bench")); });
        undo += secondsOf(
            [&] {
                if (!journal.Undo(*prefix.host, nullptr, nullptr))
                    qFatal("the benchmark's undo failed");
            },
            &undoWall);
        tool.ReloadRegistrations();
    }
    state.counters["known_packages"] = tool.PackagesCount();
    // Two registry changes recorded for undo, against the same two plain.
    state.counters["recorded_per_plain"] = recorded / plain;
    state.counters["recorded_per_plain_wall"] = recordedWall / plainWall;
    // Undoing one change, against one plain change (half of the pair).
    state.counters["undo_per_change"] = undo / (plain / 2);
    state.counters["undo_per_change_wall"] = undoWall / (plainWall / 2);
}
BENCHMARK(BM_JournalAgainstPlainChange)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
