// The SIMD form of the LUT kernel, shared by lut3dapply_avx2.cpp and
// lut3dapply_avx512.cpp. Each of those files supplies a vector type `V`
// (see the two files for its members) and instantiates applyRowsSimd<V>.
//
// The kernel performs exactly the scalar kernel's single-precision
// operations, in the same order, for `V::kLanes` pixels at a time: the six
// tetrahedra become lane masks and selects instead of branches, and the four
// corners are gathered from the table. The pixels left over at the end of a
// row go through applyRowsScalar(). Results are therefore bit-identical.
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

// Table index (in floats) of point [r][g][b]: ((r * 64 + g) * 64 + b) * 3.
template <class V>
typename V::I tableIndex(typename V::I r, typename V::I g, typename V::I b)
{
    const typename V::I rg = V::addi(V::shiftLeft(r, 6), g);
    const typename V::I rgb = V::addi(V::shiftLeft(rg, 6), b);
    return V::addi(V::addi(rgb, rgb), rgb);
}

template <class V, int Step>
void applyRowsFor(const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height,
                  ptrdiff_t lineSize)
{
    using F = typename V::F;
    using I = typename V::I;
    using M = typename V::M;
    const typename V::Pixels pixels(makeLaneControls(lut));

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

    for (int y = 0; y < height; ++y) {
        const uint8_t *in = src + y * lineSize;
        uint8_t *out = dst + y * lineSize;
        int x = 0;
        for (; x + V::kLanes <= width; x += V::kLanes) {
            I r, g, b, alpha;
            pixels.template load<Step>(in + ptrdiff_t(x) * Step, r, g, b, alpha);
            const F sr = V::mul(V::toFloat(r), vScale);
            const F sg = V::mul(V::toFloat(g), vScale);
            const F sb = V::mul(V::toFloat(b), vScale);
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
            const M t12 = V::either(t1, t2);
            const M t34 = V::either(t3, t4);
            const M t14 = V::either(t1, t4);
            const M t25 = V::either(t2, t5);
            const M t23 = V::either(t2, t3);
            const M t45 = V::either(t4, t5);
            // Fractions in the tetrahedron's axis order, and the steps to
            // its second corner (first axis) and third (first two axes).
            const F d1 = V::select(t12, dr, V::select(t34, db, dg));
            const F d2 = V::select(t14, dg, V::select(t25, db, dr));
            const F d3 = V::select(t23, dg, V::select(t45, dr, db));
            const I stepA = V::selecti(t12, stepR, V::selecti(t34, stepB, stepG));
            const I stepB2 = V::selecti(t14, stepG, V::selecti(t25, stepB, stepR));
            const I indexA = V::addi(base, stepA);
            const I indexB = V::addi(indexA, stepB2);
            const I index111 = V::addi(V::addi(base, stepR), V::addi(stepG, stepB));

            const F w0 = V::sub(one, d1);
            const F w1 = V::sub(d1, d2);
            const F w2 = V::sub(d2, d3);
            const F w3 = d3;
            I result[3];
            for (int c = 0; c < 3; ++c) {
                const float *component = table + c;
                F v = V::mul(w0, V::gather(component, base));
                v = V::add(v, V::mul(w1, V::gather(component, indexA)));
                v = V::add(v, V::mul(w2, V::gather(component, indexB)));
                v = V::add(v, V::mul(w3, V::gather(component, index111)));
                // × 255, clipped with NaN going to 0 (max returns its second
                // operand for NaN), truncated.
                result[c] = V::trunc(V::min(V::max(V::mul(v, full), zero), full));
            }
            pixels.template store<Step>(out + ptrdiff_t(x) * Step, result[0], result[1],
                                        result[2], alpha);
        }
        if (x < width)
            applyRowsScalar(lut, in + ptrdiff_t(x) * Step, out + ptrdiff_t(x) * Step, width - x,
                            1, lineSize);
    }
}

// Needs isSimdLayout(lut).
template <class V>
void applyRowsSimd(const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height,
                   ptrdiff_t lineSize)
{
    if (lut.step == 3)
        applyRowsFor<V, 3>(lut, src, dst, width, height, lineSize);
    else
        applyRowsFor<V, 4>(lut, src, dst, width, height, lineSize);
}

} // namespace
} // namespace lut
