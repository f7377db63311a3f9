// What deleting the compiler's leftovers costs, against find(1) deleting the
// same files from an identical tree, both measured in the same run. The tree:
// 100,000 matching files in 10,000 folders, built anew before every timed
// deletion; only the deletion is timed.

#include "app/core/TemporaryFileCleaner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTopFolders = 100;
constexpr int kSubFolders = 99; // per top folder: 100 + 100 * 99 = 10,000 folders
constexpr int kFilesPerFolder = 10;
// Files take these extensions in turn, Unit0.dcu, Unit1.DCU, Unit2.rsm, Unit3.bak, Unit4.vlb, then
// again from Unit5, so each folder has two of each and the upper-case one must be matched
// case-free.
const char *const kExtensions[] = {".dcu", ".DCU", ".rsm", ".bak", ".vlb"};

// A prefix whose C: drive holds the project tree.
struct Fixture
{
    QTemporaryDir dir;
    QString driveC;

    Fixture()
    {
        driveC = dir.path() + QStringLiteral("/drive_c");
        QDir(dir.path()).mkpath(QStringLiteral("dosdevices"));
        QDir(dir.path()).mkpath(QStringLiteral("drive_c"));
        // The relative link dosdevices/c: pointing at drive_c gives the prefix the C: drive
        // through which cleanupSeconds names the tree as C:\Proj.
        QFile::link(QStringLiteral("../drive_c"), dir.path() + QStringLiteral("/dosdevices/c:"));
    }

    QString project() const { return driveC + QStringLiteral("/Proj"); }

    static void fill(const QByteArray &folder)
    {
        ::mkdir(folder.constData(), 0755);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            const QByteArray file = folder + "/Unit" + QByteArray::number(f) + kExtensions[f % 5];
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }

    void buildTree() const
    {
        const QByteArray root = QFile::encodeName(project());
        ::mkdir(root.constData(), 0755);
        for (int t = 0; t < kTopFolders; ++t) {
            const QByteArray top = root + "/Pkg" + QByteArray::number(t);
            // Each top folder is filled before its subfolders, as mkdir creates one level and
            // needs the parent to exist.
            fill(top);
            for (int s = 0; s < kSubFolders; ++s)
                fill(top + "/Sub" + QByteArray::number(s));
        }
    }

    double findSeconds() const
    {
        QProcess find;
        QElapsedTimer timer;
        timer.start();
        // The parentheses make -type f apply to every -iname alternative; the timer also includes
        // starting the find process.
        find.start(QStringLiteral("find"),
                   {project(), QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("("), QStringLiteral("-iname"),
                    QStringLiteral("*.dcu"), QStringLiteral("-o"), QStringLiteral("-iname"), QStringLiteral("*.rsm"),
                    QStringLiteral("-o"), QStringLiteral("-iname"), QStringLiteral("*.bak"), QStringLiteral("-o"),
                    QStringLiteral("-iname"), QStringLiteral("*.vlb"), QStringLiteral(")"), QStringLiteral("-delete")});
        find.waitForFinished(-1);
        return timer.nsecsElapsed() / 1e9;
    }

    double cleanupSeconds(int *deleted) const
    {
        // The cleaner is built before the timer starts, so only CleanTemporaryFiles is measured.
        const TemporaryFileCleaner cleaner{WinePathMapper(dir.path())};
        QElapsedTimer timer;
        timer.start();
        *deleted = cleaner.CleanTemporaryFiles(QStringLiteral("C:\\Proj")).Count();
        return timer.nsecsElapsed() / 1e9;
    }
};

void BM_CleanupAgainstFind(benchmark::State &state)
{
    Fixture fixture;
    double baseline = 0, measured = 0;
    int deleted = 0;
    for (auto _ : state) {
        // Rebuilding is excluded from the library's own timing; find and the cleaner each get a
        // freshly built tree.
        state.PauseTiming();
        fixture.buildTree();
        state.ResumeTiming();
        baseline += fixture.findSeconds();
        state.PauseTiming();
        fixture.buildTree();
        state.ResumeTiming();
        measured += fixture.cleanupSeconds(&deleted);
    }
    // files_deleted is the count from the last round; time_ratio compares the totals, so above 1
    // means the cleaner was slower than find.
    state.counters["files_deleted"] = deleted;
    state.counters["find_s"] = baseline / double(state.iterations());
    state.counters["cleanup_s"] = measured / double(state.iterations());
    state.counters["time_ratio"] = measured / baseline;
}

} // namespace

// Each of the three fixed rounds rebuilds the 100,000-file tree twice.
BENCHMARK(BM_CleanupAgainstFind)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
