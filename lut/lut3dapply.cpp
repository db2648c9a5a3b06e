#include "lut/lut3dapply.h"

#include "lut/lut3d.h"
#include "lut/lut3dkernel.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

namespace {

// 1/255 rounded to single precision: a hair above 1/255, so the input 255
// lands on or just above size - 1 and never beyond the last point.
constexpr float kByteToUnit = 0.003921569f;

// Bands smaller than this are not worth a thread of their own.
constexpr long kMinPixelsPerThread = 32768;

// (1 - d1)·c000 + (d1 - d2)·cA + (d2 - d3)·cB + d3·c111 for each component,
// summed left to right: the form shared by all six tetrahedra, where d1 >= d2
// >= d3 are the fractions in the order the tetrahedron takes the axes, cA
// the corner one step along the first axis and cB one step along the first
// two.
LutColor combine(float d1, float d2, float d3, const float *c000, const float *cA, const float *cB,
    const float *c111)
{
    const float w0 = 1.0f - d1;
    const float w1 = d1 - d2;
    const float w2 = d2 - d3;
    const float w3 = d3;
    LutColor out;
    out.r = w0 * c000[0] + w1 * cA[0] + w2 * cB[0] + w3 * c111[0];
    out.g = w0 * c000[1] + w1 * cA[1] + w2 * cB[1] + w3 * c111[1];
    out.b = w0 * c000[2] + w1 * cA[2] + w2 * cB[2] + w3 * c111[2];
    return out;
}

// Output value to byte: × 255, clipped to 0 .. 255 before the conversion
// (NaN gives 0), then truncated toward zero.
uint8_t outputByte(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled > 255.0f)
        return 255;
    return static_cast<uint8_t>(static_cast<int>(scaled));
}

bool buffersOverlap(const uint8_t *a, const uint8_t *b, ptrdiff_t span)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y + uintptr_t(span) && y < x + uintptr_t(span);
}

lut::RowsKernel kernelFor(lut::KernelVariant variant)
{
    using lut::KernelVariant;
    if (variant == KernelVariant::Automatic) {
        if (lut::isKernelVariantSupported(KernelVariant::Avx512))
            variant = KernelVariant::Avx512;
        else if (lut::isKernelVariantSupported(KernelVariant::Avx2))
            variant = KernelVariant::Avx2;
    }
    if (!lut::isKernelVariantSupported(variant))
        return lut::applyRowsScalar;
    switch (variant) {
#ifdef ZEFA_LUT_X86_SIMD
    case KernelVariant::Avx2:
        return lut::applyRowsAvx2;
    case KernelVariant::Avx512:
        return lut::applyRowsAvx512;
#endif
    default:
        return lut::applyRowsScalar;
    }
}

int threadCount(const lut::ApplyOptions &options, int width, int height)
{
    long threads = options.maxThreads;
    if (threads <= 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const long pixels = long(width) * height;
    threads = std::min(threads, std::max(1L, pixels / kMinPixelsPerThread));
    return int(std::min(threads, long(height)));
}

} // namespace

LutColor lutInterpolate(const Lut3d *lut, LutColor s)
{
    const int last = lut->size - 1;
    // The coordinates are never negative, so truncation is the floor.
    const int prevR = static_cast<int>(s.r);
    const int prevG = static_cast<int>(s.g);
    const int prevB = static_cast<int>(s.b);
    const int nextR = std::min(prevR + 1, last);
    const int nextG = std::min(prevG + 1, last);
    const int nextB = std::min(prevB + 1, last);
    const float dr = s.r - static_cast<float>(prevR);
    const float dg = s.g - static_cast<float>(prevG);
    const float db = s.b - static_cast<float>(prevB);

    const auto &t = lut->table;
    const float *c000 = t[prevR][prevG][prevB];
    const float *c111 = t[nextR][nextG][nextB];
    if (dr > dg) {
        if (dg > db)
            return combine(dr, dg, db, c000, t[nextR][prevG][prevB], t[nextR][nextG][prevB], c111);
        if (dr > db)
            return combine(dr, db, dg, c000, t[nextR][prevG][prevB], t[nextR][prevG][nextB], c111);
        return combine(db, dr, dg, c000, t[prevR][prevG][nextB], t[nextR][prevG][nextB], c111);
    }
    if (db > dg)
        return combine(db, dg, dr, c000, t[prevR][prevG][nextB], t[prevR][nextG][nextB], c111);
    if (db > dr)
        return combine(dg, db, dr, c000, t[prevR][nextG][prevB], t[prevR][nextG][nextB], c111);
    return combine(dg, dr, db, c000, t[prevR][nextG][prevB], t[nextR][nextG][prevB], c111);
}

int lutApplyRgb(
    const Lut3d *lut, const uint8_t *src, uint8_t *dst, int width, int height, int lineSize)
{
    return lut::lutApplyRgbWith(lut, src, dst, width, height, lineSize, lut::ApplyOptions());
}

namespace lut {

void applyRowsScalar(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize)
{
    const float scale = static_cast<float>(lut.size - 1) * kByteToUnit;
    const int step = lut.step;
    const ptrdiff_t rowBytes = ptrdiff_t(width) * step;
    const uint8_t *map = lut.channelMap;
    const bool copyAlpha = dst != src && step == 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t *in = src + y * lineSize;
        uint8_t *out = dst + y * lineSize;
        for (ptrdiff_t x = 0; x < rowBytes; x += step) {
            const LutColor s
                = {in[x + map[0]] * scale, in[x + map[1]] * scale, in[x + map[2]] * scale};
            const LutColor v = lutInterpolate(&lut, s);
            out[x + map[0]] = outputByte(v.r);
            out[x + map[1]] = outputByte(v.g);
            out[x + map[2]] = outputByte(v.b);
            if (copyAlpha)
                out[x + map[3]] = in[x + map[3]];
        }
    }
}

bool isSimdLayout(const Lut3d &lut)
{
    const int step = lut.step;
    if (step != 3 && step != 4)
        return false;
    unsigned seen = 0;
    for (int c = 0; c < step; ++c) {
        const unsigned position = lut.channelMap[c];
        if (position >= unsigned(step) || (seen & (1u << position)))
            return false;
        seen |= 1u << position;
    }
    return true;
}

bool isKernelVariantSupported(KernelVariant variant)
{
    switch (variant) {
    case KernelVariant::Automatic:
    case KernelVariant::Scalar:
        return true;
#ifdef ZEFA_LUT_X86_SIMD
    case KernelVariant::Avx2:
        return __builtin_cpu_supports("avx2");
    case KernelVariant::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
    default:
        return false;
    }
}

std::vector<KernelVariant> supportedKernelVariants()
{
    std::vector<KernelVariant> variants;
    for (KernelVariant v : {KernelVariant::Scalar, KernelVariant::Avx2, KernelVariant::Avx512}) {
        if (isKernelVariantSupported(v))
            variants.push_back(v);
    }
    return variants;
}

const char *kernelVariantName(KernelVariant variant)
{
    switch (variant) {
    case KernelVariant::Automatic:
        return "automatic";
    case KernelVariant::Scalar:
        return "scalar";
    case KernelVariant::Avx2:
        return "avx2";
    case KernelVariant::Avx512:
        return "avx512";
    }
    return "?";
}

int lutApplyRgbWith(const Lut3d *lut, const uint8_t *src, uint8_t *dst, int width, int height,
    int lineSize, const ApplyOptions &options)
{
    if (!lut || !src || !dst || width <= 0 || height <= 0 || lut->step <= 0)
        return 0;
    if (lut->size < 1 || lut->size > Lut3d::kMaxSize)
        return 0;
    const ptrdiff_t rowBytes = ptrdiff_t(width) * lut->step;
    const ptrdiff_t span = ptrdiff_t(height - 1) * lineSize + rowBytes;
    // The fast paths change the order in which pixels are read and written,
    // which only matters when pixels, rows or the two buffers overlap: such
    // calls are mapped pixel by pixel in order.
    if (!isSimdLayout(*lut) || lineSize < rowBytes
        || (src != dst && buffersOverlap(src, dst, span))) {
        applyRowsScalar(*lut, src, dst, width, height, lineSize);
        return 0;
    }
    const RowsKernel kernel = kernelFor(options.variant);
    const int threads = threadCount(options, width, height);
    if (threads <= 1) {
        kernel(*lut, src, dst, width, height, lineSize);
        return 0;
    }
    // Band i gets rows [first(i), first(i + 1)); the calling thread maps the
    // last band itself.
    auto first = [&](int band) { return int(long(height) * band / threads); };
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    for (int band = 0; band < threads; ++band) {
        const int y0 = first(band);
        const int rows = first(band + 1) - y0;
        const uint8_t *bandSrc = src + ptrdiff_t(y0) * lineSize;
        uint8_t *bandDst = dst + ptrdiff_t(y0) * lineSize;
        if (band + 1 < threads) {
            try {
                workers.emplace_back(
                    kernel, std::cref(*lut), bandSrc, bandDst, width, rows, ptrdiff_t(lineSize));
                continue;
            } catch (const std::system_error &) {
                // No thread to be had: map this band here instead.
            }
        }
        kernel(*lut, bandSrc, bandDst, width, rows, lineSize);
    }
    for (std::thread &worker : workers)
        worker.join();
    return 0;
}

} // namespace lut
