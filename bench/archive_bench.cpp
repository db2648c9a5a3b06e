// Unpacking the product's LUT pack as the program does at start: zat.dll (120
// looks, some 50 MB of tables) with the letter-case option and without
// syncing, into the per-user temporary folder.
//
//   archive_bench --benchmark_filter=UnpackLutPack/fresh      into a new folder, as at every start
//   archive_bench --benchmark_filter=UnpackLutPack/over       over the files of an earlier run
#include "platform/archiveextractor.h"

#include "benchsupport.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <string>

namespace {

void unpackLutPack(benchmark::State &state, bool fresh)
{
    bench::PrivateFolder folder("archive-bench");
    const QString destination = QString::fromStdString(folder.path()) + "/ZEFA-run";
    platform::ArchiveExtractor::Options options;
    options.password = "the pack's password";
    options.upperCaseCube = true;
    options.timeLimit = std::chrono::seconds(30);
    options.sync = false;
    platform::ArchiveExtractor extractor(options);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            QDir(destination).removeRecursively();
            state.ResumeTiming();
        }
        if (!extractor.extractFile(ZEFA_BENCH_LUT_PACK, destination)) {
            state.SkipWithError(extractor.errorString().toStdString().c_str());
            return;
        }
    }
    // Checked once after timing: every look landed under its ".CUBE" name.
    for (int category = 0; category < 6; ++category) {
        for (int look = 0; look < 20; ++look) {
            const QString file = QString("%1/ZEFA/%2/%3.CUBE").arg(destination).arg(category).arg(look);
            if (!QFileInfo(file).isFile()) {
                state.SkipWithError(("missing " + file.toStdString()).c_str());
                return;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(ZEFA_BENCH_LUT_PACK).size());
}

void BM_UnpackLutPack_fresh(benchmark::State &state)
{
    unpackLutPack(state, true);
}

void BM_UnpackLutPack_over(benchmark::State &state)
{
    unpackLutPack(state, false);
}

} // namespace

BENCHMARK(BM_UnpackLutPack_fresh)->Name("UnpackLutPack/fresh")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnpackLutPack_over)->Name("UnpackLutPack/over")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
