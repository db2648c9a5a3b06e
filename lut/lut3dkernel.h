// Inside the LUT kernel: the interchangeable implementations of lutApplyRgb()
// and how one is chosen. Tests and benchmarks use this to run each variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Lut3d;

namespace lut {

enum class KernelVariant {
    Automatic, // the fastest one the CPU supports
    Scalar,    // plain C++, runs everywhere
    Avx2,      // 8 pixels at a time (AVX2)
    Avx512,    // 16 pixels at a time (AVX-512 F and BW)
};

// Whether this CPU (and this build) can run the variant. Automatic and Scalar
// always can.
bool isKernelVariantSupported(KernelVariant variant);

// Scalar first, then every SIMD variant this CPU supports.
std::vector<KernelVariant> supportedKernelVariants();

const char *kernelVariantName(KernelVariant variant);

struct ApplyOptions {
    // An unsupported variant falls back to Scalar.
    KernelVariant variant = KernelVariant::Automatic;
    // Most threads to use; 0 means one per core. Small images use fewer.
    int maxThreads = 0;
};

// lutApplyRgb() with a chosen variant and thread count.
int lutApplyRgbWith(const Lut3d *lut, const uint8_t *src, uint8_t *dst, int width, int height,
    int lineSize, const ApplyOptions &options);

// One implementation: maps `height` rows starting at src/dst. The SIMD ones
// need a pixel layout that isSimdLayout() accepts.
using RowsKernel = void (*)(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize);

// The SIMD variants map the pixels left over at the end of a row with the
// scalar one.
void applyRowsScalar(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize);
void applyRowsAvx2(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize);
void applyRowsAvx512(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize);

// The layouts the SIMD variants handle: 3 or 4 bytes per pixel, red, green,
// blue (and with 4 bytes alpha) at distinct positions inside the pixel.
bool isSimdLayout(const Lut3d &lut);

} // namespace lut
