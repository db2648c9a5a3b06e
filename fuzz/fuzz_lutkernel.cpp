// Differential target: every kernel variant the CPU runs must give the scalar
// variant's bytes, out of place and in place, for tables holding any float
// values (NaN, infinities, denormals, huge ones) and any pixels.
//
// Input: size, layout, width and height bytes, then bytes that fill the
// table (as raw float bits, or as value / 64 when the layout byte's top bit
// is set) and the pixels, both taken cyclically.
#include "lut/lut3d.h"
#include "lut/lut3dkernel.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    static const Lut3dPtr lut(newLut3d());
    const int points = 2 + data[0] % 63;
    const bool rawBits = (data[1] & 0x80) == 0;
    static const uint8_t kLayouts[4][5]
        = {{3, 0, 1, 2, 3}, {3, 2, 1, 0, 3}, {4, 0, 1, 2, 3}, {4, 3, 0, 2, 1}};
    const uint8_t *layout = kLayouts[data[1] % 4];
    const int width = 1 + data[2] % 70;
    const int height = 1 + data[3] % 5;
    const uint8_t *body = data + 4;
    const size_t bodySize = size - 4;

    lut->size = points;
    lut->step = layout[0];
    std::memcpy(lut->channelMap, layout + 1, 4);
    size_t at = 0;
    auto nextByte = [&] { return body[at++ % bodySize]; };
    for (int r = 0; r < points; ++r)
        for (int g = 0; g < points; ++g)
            for (int b = 0; b < points; ++b)
                for (float &value : lut->table[r][g][b]) {
                    if (rawBits) {
                        uint32_t bits = 0;
                        for (int i = 0; i < 4; ++i)
                            bits = bits << 8 | nextByte();
                        std::memcpy(&value, &bits, sizeof value);
                    } else {
                        value = float(int8_t(nextByte())) / 64.0f;
                    }
                }
    const int lineSize = width * lut->step + 3;
    std::vector<uint8_t> src(size_t(lineSize) * height);
    for (uint8_t &byte : src)
        byte = nextByte();

    std::vector<uint8_t> expected = src;
    lut::ApplyOptions scalar;
    scalar.variant = lut::KernelVariant::Scalar;
    scalar.maxThreads = 1;
    lut::lutApplyRgbWith(lut.get(), src.data(), expected.data(), width, height, lineSize, scalar);
    std::vector<uint8_t> twice = expected;
    lut::lutApplyRgbWith(lut.get(), expected.data(), twice.data(), width, height, lineSize, scalar);
    for (lut::KernelVariant variant : lut::supportedKernelVariants()) {
        lut::ApplyOptions options;
        options.variant = variant;
        options.maxThreads = 1;
        std::vector<uint8_t> out = src;
        lut::lutApplyRgbWith(lut.get(), src.data(), out.data(), width, height, lineSize, options);
        if (out != expected)
            std::abort();
        lut::lutApplyRgbWith(lut.get(), out.data(), out.data(), width, height, lineSize, options);
        if (out != twice)
            std::abort();
    }
    return 0;
}
