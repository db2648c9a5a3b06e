// Benchmarks of the LUT engine.
//
//   lut_bench --benchmark_filter=Kernel      lutApplyRgb on a 4000 × 3000 photo
//   lut_bench --benchmark_filter=ApplyLutFile   a product look (size 25) on 1200 × 800
//   lut_bench --benchmark_filter=ReadCube    .cube files of size 25 and 64
//
// The kernel's "px/s" counter is pixels per second of wall time.
#include "lut/applylutfile.h"
#include "lut/lut3d.h"
#include "lut/lut3dapply.h"
#include "lut/lut3dkernel.h"
#include "lut/lutreaders.h"
#include "benchsupport.h"
#include "lutoracle.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A smooth, clearly non-linear look: what a real colour grade looks like.
void curvedPoint(int size, int r, int g, int b, float out[3])
{
    const float x = float(r) / float(size - 1);
    const float y = float(g) / float(size - 1);
    const float z = float(b) / float(size - 1);
    out[0] = std::pow(x, 0.8f) * (0.9f + 0.1f * z) + 0.05f * y * y;
    out[1] = 0.2f * x * z + 0.7f * std::sqrt(y) + 0.1f * z * z;
    out[2] = std::sin(1.3f * z) * 0.9f + 0.15f * x * y;
}

Lut3dPtr curvedTable(int size)
{
    Lut3dPtr lut(newLut3d());
    lut->size = size;
    for (int r = 0; r < size; ++r)
        for (int g = 0; g < size; ++g)
            for (int b = 0; b < size; ++b)
                curvedPoint(size, r, g, b, lut->table[r][g][b]);
    return lut;
}

std::string cubeText(int size)
{
    std::string text = "TITLE \"bench\"\nLUT_3D_SIZE " + std::to_string(size) + "\n";
    char line[96];
    float v[3];
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r) {
                curvedPoint(size, r, g, b, v);
                std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", double(v[0]), double(v[1]),
                    double(v[2]));
                text += line;
            }
    return text;
}

struct KernelInput {
    cv::Mat image;
    Lut3dPtr lut;
    std::vector<uint8_t> expected; // the reference's result
};

const KernelInput &kernelInput()
{
    static const KernelInput input = [] {
        KernelInput in;
        in.image = bench::photo(3000, 4000);
        in.lut = curvedTable(64);
        in.lut->channelMap[0] = 2;
        in.lut->channelMap[1] = 1;
        in.lut->channelMap[2] = 0;
        in.lut->channelMap[3] = 3;
        in.lut->step = 3;
        in.expected.resize(in.image.total() * 3);
        oracle::apply(*in.lut, in.image.data, in.expected.data(), in.image.cols, in.image.rows,
            in.image.cols * 3);
        return in;
    }();
    return input;
}

void BM_Kernel(benchmark::State &state)
{
    const auto variant = static_cast<lut::KernelVariant>(state.range(0));
    if (!lut::isKernelVariantSupported(variant)) {
        state.SkipWithError("this CPU cannot run the variant");
        return;
    }
    const KernelInput &in = kernelInput();
    lut::ApplyOptions options;
    options.variant = variant;
    options.maxThreads = int(state.range(1));
    std::vector<uint8_t> out(in.expected.size());
    const int cols = in.image.cols, rows = in.image.rows;
    lut::lutApplyRgbWith(in.lut.get(), in.image.data, out.data(), cols, rows, cols * 3, options);
    if (out != in.expected) {
        state.SkipWithError("result differs from the reference");
        return;
    }
    for (auto _ : state) {
        lut::lutApplyRgbWith(
            in.lut.get(), in.image.data, out.data(), cols, rows, cols * 3, options);
        benchmark::ClobberMemory();
    }
    state.SetLabel(lut::kernelVariantName(variant));
    state.counters["px/s"] = benchmark::Counter(
        double(in.image.total()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void kernelArguments(benchmark::internal::Benchmark *b)
{
    for (auto v : {lut::KernelVariant::Scalar, lut::KernelVariant::Avx2, lut::KernelVariant::Avx512,
             lut::KernelVariant::Automatic})
        for (int threads : {1, 8})
            b->Args({long(v), threads});
}
BENCHMARK(BM_Kernel)->Apply(kernelArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// Files written once into a private folder, removed at exit.
class BenchFiles {
public:
    // A .cube file of the given size: a product look for size 25 when the
    // build made them, else a generated look of the same format.
    const std::string &cube(int size)
    {
#ifdef ZEFA_BENCH_PRODUCT_LOOK
        static const std::string productLook = ZEFA_BENCH_PRODUCT_LOOK;
        if (size == 25)
            return productLook;
#endif
        auto it = m_cubes.find(size);
        if (it == m_cubes.end()) {
            const std::string path = m_folder.path() + "/look" + std::to_string(size) + ".CUBE";
            std::ofstream(path) << cubeText(size);
            it = m_cubes.emplace(size, path).first;
        }
        return it->second;
    }

private:
    bench::PrivateFolder m_folder{"lut-bench"};
    std::map<int, std::string> m_cubes;
};

BenchFiles &files()
{
    static BenchFiles instance;
    return instance;
}

void BM_ApplyLutFile(benchmark::State &state)
{
    const cv::Mat preview = bench::photo(800, 1200);
    const std::string &path = files().cube(25);
    for (auto _ : state) {
        cv::Mat result = applyLutFile(preview, path.c_str());
        benchmark::DoNotOptimize(result.data);
    }
}
BENCHMARK(BM_ApplyLutFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCube(benchmark::State &state)
{
    const std::string &path = files().cube(int(state.range(0)));
    for (auto _ : state) {
        Lut3dPtr lut(readLutCube(path.c_str()));
        if (!lut) {
            state.SkipWithError("cannot read the file");
            return;
        }
        benchmark::DoNotOptimize(lut.get());
    }
}
BENCHMARK(BM_ReadCube)->Arg(25)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
