// The registry layer on a large user.reg (~20 MB: eleven Delphi versions with
// 2,000 Known Packages each, plus unrelated keys). Figures that matter are
// ratios within one run: 1,000 reads on an unchanged file against one parse,
// and the memory a parsed file holds against its size.
#include "UserRegGenerator.h"

#include "platform/HostContext.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineRegistryFile.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvRegistryRoot.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <malloc.h>

namespace {

const QByteArray &userReg()
{
    static const QByteArray content = UserRegGenerator::generate();
    return content;
}

// A prefix with the generated user.reg and its registry.
struct Prefix
{
    QTemporaryDir dir;
    std::shared_ptr<WineRegistryBackend> backend;

    Prefix()
    {
        QFile file(dir.filePath("user.reg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(userReg()) != userReg().size())
            qFatal("cannot write the benchmark's user.reg");
        file.close();
        backend = std::make_shared<WineRegistryBackend>(file.fileName());
    }
};

int readThousand(const TkvRegistryRoot &root)
{
    const QStringList versions = UserRegGenerator::delphiVersionKeys();
    int found = 0;
    for (int i = 0; i < 1000; ++i) {
        const int version = i % versions.size();
        const IkvRegistryKeyPtr key = root.OpenKey(versions[version] + QStringLiteral("\\Known Packages"));
        found += !key->GetStrValue(UserRegGenerator::knownPackageName(version, (i * 7) % 2000)).isEmpty();
    }
    return found;
}

// "VmRSS" or "VmHWM" of this process in bytes, -1 when unknown.
double statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return -1;
}

// Peak memory one parse adds: freed heap goes back to the system and the
// kernel's peak mark is reset first, so nothing done before counts.
double parsePeakBytes(const QByteArray &content)
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return -1;
    clearRefs.close();
    const double before = statusBytes("VmRSS:");
    {
        WineRegistryFile file(content);
        benchmark::DoNotOptimize(file.keyCount());
    }
    return statusBytes("VmHWM:") - before;
}

// CPU time of this thread, so that other work on a shared machine does not
// stretch one side of a ratio.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double secondsOf(const std::function<void()> &work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

void BM_ParseUserReg(benchmark::State &state)
{
    const QByteArray &content = userReg();
    for (auto _ : state) {
        WineRegistryFile file(content);
        benchmark::DoNotOptimize(file.keyCount());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["file_MB"] = double(content.size()) / (1 << 20);
}
BENCHMARK(BM_ParseUserReg)->Unit(benchmark::kMillisecond);

void BM_ThousandGetStrValueOnUnchangedFile(benchmark::State &state)
{
    Prefix prefix;
    const TkvRegistryRoot root(prefix.backend);
    readThousand(root); // the first read parses
    for (auto _ : state)
        benchmark::DoNotOptimize(readThousand(root));
}
BENCHMARK(BM_ThousandGetStrValueOnUnchangedFile)->Unit(benchmark::kMillisecond);

void BM_OneSetStrValue(benchmark::State &state)
{
    Prefix prefix;
    const TkvRegistryRoot root(prefix.backend);
    const IkvRegistryKeyPtr key = root.OpenKey(UserRegGenerator::delphiVersionKeys()[3] + QStringLiteral("\\Known Packages"));
    int n = 0;
    for (auto _ : state)
        key->SetStrValue(UserRegGenerator::knownPackageName(3, 17), QString::number(n++));
}
BENCHMARK(BM_OneSetStrValue)->Unit(benchmark::kMillisecond);

// Ratios measured side by side in one run.
void BM_Ratios(benchmark::State &state)
{
    const QByteArray &content = userReg();
    Prefix prefix;
    const TkvRegistryRoot root(prefix.backend);
    readThousand(root);
    double parse = 0;
    double reads = 0;
    double heldPerByte = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        parse += secondsOf([&] {
            WineRegistryFile file(content);
            heldPerByte = double(mallinfo2().uordblks - before) / double(content.size());
            benchmark::DoNotOptimize(file.keyCount());
        });
        reads += secondsOf([&] { benchmark::DoNotOptimize(readThousand(root)); });
    }
    state.counters["file_MB"] = double(content.size()) / (1 << 20);
    state.counters["reads_per_parse"] = reads / parse;
    // What a parsed file keeps beside its own bytes, per byte of file.
    state.counters["index_bytes_per_file_byte"] = heldPerByte;
    // The most a parse adds while it runs (the file's bytes are already in memory).
    state.counters["parse_peak_per_file_byte"] = parsePeakBytes(content) / double(content.size());
}
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading every installed version the way the program starts: eleven tools
// made on a backend that has not parsed the file yet, against one plain parse.
void BM_ElevenToolsAgainstOneParse(benchmark::State &state)
{
    const QByteArray &content = userReg();
    Prefix prefix;
    QDir root(prefix.dir.path());
    root.mkpath(QStringLiteral("dosdevices"));
    QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:")));
    for (int v = 0; v < UserRegGenerator::delphiVersionKeys().size(); ++v)
        root.mkpath(QStringLiteral("drive_c/Program Files/Delphi %1/Bin").arg(v));
    double parse = 0;
    double tools = 0;
    int packages = 0;
    for (auto _ : state) {
        parse += secondsOf([&] {
            WineRegistryFile file(content);
            benchmark::DoNotOptimize(file.keyCount());
        });
        const HostContextPtr host = HostContext::forPrefix(prefix.dir.path());
        tools += secondsOf([&] {
            packages = 0;
            for (int v = DelphiVersionTable::First; v <= DelphiVersionTable::Last; ++v) {
                const TkvDelphiTool tool(DelphiVersionTable::Row(static_cast<TDelphiVersion>(v)), host);
                packages += tool.PackagesCount();
            }
        });
    }
    state.counters["known_packages_read"] = packages;
    state.counters["tools_per_parse"] = tools / parse;
}
BENCHMARK(BM_ElevenToolsAgainstOneParse)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
