// The SIMD form of the LUT kernel, shared by lut3dapply_avx2.cpp and
// lut3dapply_avx512.cpp. Each of those files supplies a vector type `V`
// (see the two files for its members) and instantiates applyRowsSimd<V>.
//
// The kernel performs exactly the scalar kernel's single-precision
// operations, in the same order, for `V::kLanes` pixels at a time: the six
// tetrahedra become lane masks and selects instead of branches, and each
// corner's (red, green, blue) is read with one 16-byte load per pixel and
// transposed into three vectors (cheaper than gathering each component). The
// pixels left over at the end of a row go through applyRowsScalar(). Results
// are therefore bit-identical.
//
// Everything here has internal linkage on purpose: each including file is
// compiled for a different instruction set, and a shared inline copy could
// let the linker run AVX-512 code on a CPU that only has AVX2.
#pragma once

#include "lut/lut3d.h"
#include "lut/lut3dkernel.h"

#include <cstddef>
#include <cstdint>

namespace lut {
namespace {

// pshufb controls for one 16-byte lane, the same in every lane of a vector.
// A lane holds 4 pixels of the buffer (12 bytes with 3 bytes per pixel, 16
// with 4) on the way in, and 4 result dwords (red | green << 8 | blue << 16
// | alpha << 24) on the way out.
struct LaneControls {
    uint8_t channel[4][16]; // pixel byte of red, green, blue, alpha -> dword i
    uint8_t pack[16];       // result dword bytes -> pixel bytes
};

static LaneControls makeLaneControls(const Lut3d &lut)
{
    constexpr uint8_t kZero = 0x80; // pshufb writes 0 for this index
    const int step = lut.step;
    LaneControls controls;
    for (int c = 0; c < 4; ++c) {
        for (int byte = 0; byte < 16; ++byte) {
            const int pixel = byte / 4;
            const bool used = byte % 4 == 0 && c < step;
            controls.channel[c][byte] = used ? uint8_t(pixel * step + lut.channelMap[c]) : kZero;
        }
    }
    for (int byte = 0; byte < 16; ++byte)
        controls.pack[byte] = kZero;
    for (int pixel = 0; pixel < 4; ++pixel) {
        for (int c = 0; c < step; ++c)
            controls.pack[pixel * step + lut.channelMap[c]] = uint8_t(pixel * 4 + c);
    }
    return controls;
}

// Each corner is read as 16 bytes: its three floats and the next float, which
// for the last point of the table is the record's `size` field. The fourth
// value is never used.
static_assert(offsetof(Lut3d, size) == offsetof(Lut3d, table) + sizeof(Lut3d::table),
    "a 16-byte load at the last table point must stay inside the record");

// Table index (in floats) of point [r][g][b]: ((r * 64 + g) * 64 + b) * 3.
template <class V>
typename V::I tableIndex(typename V::I r, typename V::I g, typename V::I b)
{
    const typename V::I rg = V::addi(V::shiftLeft(r, 6), g);
    const typename V::I rgb = V::addi(V::shiftLeft(rg, 6), b);
    return V::addi(V::addi(rgb, rgb), rgb);
}

template <class V, int Step>
void applyRowsFor(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize)
{
    using F = typename V::F;
    using I = typename V::I;
    using M = typename V::M;
    const LaneControls controls = makeLaneControls(lut);
    I channel[4];
    for (int c = 0; c < 4; ++c)
        channel[c] = V::broadcastLane(controls.channel[c]);
    const I pack = V::broadcastLane(controls.pack);

    // The same float operations as the scalar kernel: (size - 1) × 1/255.
    const float scale = static_cast<float>(lut.size - 1) * 0.003921569f;
    const F vScale = V::set1(scale);
    const F one = V::set1(1.0f);
    const F zero = V::set1(0.0f);
    const F full = V::set1(255.0f);
    const I oneI = V::set1i(1);
    const I last = V::set1i(lut.size - 1);
    const I strideR = V::set1i(Lut3d::kMaxSize * Lut3d::kMaxSize * 3);
    const I strideG = V::set1i(Lut3d::kMaxSize * 3);
    const I strideB = V::set1i(3);
    const float *table = &lut.table[0][0][0][0];
    alignas(64) int32_t corner[4][V::kLanes];

    for (int y = 0; y < height; ++y) {
        const uint8_t *in = src + y * lineSize;
        uint8_t *out = dst + y * lineSize;
        int x = 0;
        for (; x + V::kLanes <= width; x += V::kLanes) {
            const I pixels = V::template loadPixels<Step>(in + ptrdiff_t(x) * Step);
            const F sr = V::mul(V::toFloat(V::shuffleBytes(pixels, channel[0])), vScale);
            const F sg = V::mul(V::toFloat(V::shuffleBytes(pixels, channel[1])), vScale);
            const F sb = V::mul(V::toFloat(V::shuffleBytes(pixels, channel[2])), vScale);
            const I prevR = V::trunc(sr);
            const I prevG = V::trunc(sg);
            const I prevB = V::trunc(sb);
            const F dr = V::sub(sr, V::toFloat(prevR));
            const F dg = V::sub(sg, V::toFloat(prevG));
            const F db = V::sub(sb, V::toFloat(prevB));
            const I base = tableIndex<V>(prevR, prevG, prevB);
            const I stepR = V::mullo(V::subi(V::mini(V::addi(prevR, oneI), last), prevR), strideR);
            const I stepG = V::mullo(V::subi(V::mini(V::addi(prevG, oneI), last), prevG), strideG);
            const I stepB = V::mullo(V::subi(V::mini(V::addi(prevB, oneI), last), prevB), strideB);

            // The six tetrahedra of the scalar kernel, as lane masks:
            // t1 r>g>b, t2 r>b>=g, t3 b>=r>g, t4 b>g>=r, t5 g>=b>r, t6 the rest.
            const M rg = V::greater(dr, dg);
            const M gb = V::greater(dg, db);
            const M rb = V::greater(dr, db);
            const M bg = V::greater(db, dg);
            const M br = V::greater(db, dr);
            const M t1 = V::both(rg, gb);
            const M t2 = V::both(V::butNot(rg, gb), rb);
            const M t3 = V::butNot(V::butNot(rg, gb), rb);
            const M t4 = V::butNot(bg, rg);
            const M t5 = V::butNot(V::butNot(br, rg), bg);
            // Fractions in the tetrahedron's axis order, and the steps to
            // its second corner (first axis) and third (first two axes).
            const M first = V::either(t1, t2); // red first
            const M blueFirst = V::either(t3, t4);
            const M greenSecond = V::either(t1, t4);
            const M blueSecond = V::either(t2, t5);
            const F d1 = V::select(first, dr, V::select(blueFirst, db, dg));
            const F d2 = V::select(greenSecond, dg, V::select(blueSecond, db, dr));
            const F d3 = V::select(V::either(t2, t3), dg, V::select(V::either(t4, t5), dr, db));
            const I stepA = V::selecti(first, stepR, V::selecti(blueFirst, stepB, stepG));
            const I stepSecond
                = V::selecti(greenSecond, stepG, V::selecti(blueSecond, stepB, stepR));
            const I indexA = V::addi(base, stepA);
            V::store(corner[0], base);
            V::store(corner[1], indexA);
            V::store(corner[2], V::addi(indexA, stepSecond));
            V::store(corner[3], V::addi(V::addi(base, stepR), V::addi(stepG, stepB)));

            // ((w0·c000 + w1·cA) + w2·cB) + w3·c111 per component.
            const F w0 = V::sub(one, d1);
            const F w1 = V::sub(d1, d2);
            const F w2 = V::sub(d2, d3);
            F sumR, sumG, sumB;
            V::loadCorners(table, corner[0], sumR, sumG, sumB);
            sumR = V::mul(w0, sumR);
            sumG = V::mul(w0, sumG);
            sumB = V::mul(w0, sumB);
            const auto addCorner = [&](const int32_t *index, F weight) {
                F red, green, blue;
                V::loadCorners(table, index, red, green, blue);
                sumR = V::add(sumR, V::mul(weight, red));
                sumG = V::add(sumG, V::mul(weight, green));
                sumB = V::add(sumB, V::mul(weight, blue));
            };
            addCorner(corner[1], w1);
            addCorner(corner[2], w2);
            addCorner(corner[3], d3);
            // × 255, clipped with NaN going to 0 (max returns its second
            // operand for NaN), truncated; then packed as red | green << 8 |
            // blue << 16 | alpha << 24 and moved to the pixel's positions.
            const auto toByte
                = [&](F v) { return V::trunc(V::min(V::max(V::mul(v, full), zero), full)); };
            I dwords = V::orBits(toByte(sumR), V::shiftLeft(toByte(sumG), 8));
            dwords = V::orBits(dwords, V::shiftLeft(toByte(sumB), 16));
            if (Step == 4)
                dwords = V::orBits(dwords, V::shiftLeft(V::shuffleBytes(pixels, channel[3]), 24));
            V::template storePixels<Step>(out + ptrdiff_t(x) * Step, V::shuffleBytes(dwords, pack));
        }
        if (x < width)
            applyRowsScalar(
                lut, in + ptrdiff_t(x) * Step, out + ptrdiff_t(x) * Step, width - x, 1, lineSize);
    }
}

// Needs isSimdLayout(lut).
template <class V>
void applyRowsSimd(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize)
{
    if (lut.step == 3)
        applyRowsFor<V, 3>(lut, src, dst, width, height, lineSize);
    else
        applyRowsFor<V, 4>(lut, src, dst, width, height, lineSize);
}

} // namespace
} // namespace lut
