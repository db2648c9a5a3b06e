// The LUT kernel for CPUs with AVX-512 F and BW: 16 pixels at a time. This
// file is compiled with -mavx512f -mavx512bw and runs only after a CPU check
// (lut3dapply.cpp).

// GCC 12's AVX-512 intrinsics start many results from a deliberately
// undefined vector ("__m512i __Y = __Y;"), which its own uninitialised-use
// warnings then report wherever they are inlined into this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "lut/lut3dkernel.h"
#include "lut/lut3dsimd.h"

#include <immintrin.h>

namespace lut {
namespace {

struct Avx512 {
    static constexpr int kLanes = 16;
    using F = __m512;
    using I = __m512i;
    using M = __mmask16; // one bit per lane where the condition holds

    static F set1(float v) { return _mm512_set1_ps(v); }
    static I set1i(int v) { return _mm512_set1_epi32(v); }
    static F toFloat(I v) { return _mm512_cvtepi32_ps(v); }
    static I trunc(F v) { return _mm512_cvttps_epi32(v); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F min(F a, F b) { return _mm512_min_ps(a, b); }
    static F max(F a, F b) { return _mm512_max_ps(a, b); }
    static I addi(I a, I b) { return _mm512_add_epi32(a, b); }
    static I subi(I a, I b) { return _mm512_sub_epi32(a, b); }
    static I mullo(I a, I b) { return _mm512_mullo_epi32(a, b); }
    static I mini(I a, I b) { return _mm512_min_epi32(a, b); }
    static I shiftLeft(I a, unsigned bits) { return _mm512_slli_epi32(a, bits); }
    static I orBits(I a, I b) { return _mm512_or_si512(a, b); }
    static M greater(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
    static M both(M a, M b) { return M(a & b); }
    static M either(M a, M b) { return M(a | b); }
    static M butNot(M a, M b) { return M(a & ~b); }
    static F select(M m, F yes, F no) { return _mm512_mask_blend_ps(m, no, yes); }
    static I selecti(M m, I yes, I no) { return _mm512_mask_blend_epi32(m, no, yes); }
    static void store(int32_t *to, I v) { _mm512_store_si512(to, v); }

    static I broadcastLane(const uint8_t (&bytes)[16])
    {
        return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
    }
    static I shuffleBytes(I v, I control) { return _mm512_shuffle_epi8(v, control); }

    // 16 pixels, 4 at the start of each 16-byte lane.
    template <int Step>
    static I loadPixels(const uint8_t *p)
    {
        if (Step == 4)
            return _mm512_loadu_si512(p);
        // 48 bytes; lane k starts at byte 12 k (dword 3 k). The masked load
        // touches none of the bytes after them.
        return _mm512_permutexvar_epi32(
            _mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12),
            _mm512_maskz_loadu_epi8(kBytes48, p));
    }

    // Writes 16 pixels given as 12 (Step 3) or 16 bytes at the start of each lane.
    template <int Step>
    static void storePixels(uint8_t *p, I bytes)
    {
        if (Step == 4) {
            _mm512_storeu_si512(p, bytes);
            return;
        }
        const I packed = _mm512_permutexvar_epi32(
            _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15), bytes);
        _mm512_mask_storeu_epi8(p, kBytes48, packed);
    }

    // Lane j of row k holds point index[4 j + k] as (red, green, blue, unused).
    [[gnu::always_inline]] static F row(const float *table, const int32_t *index, int k)
    {
        const F v = _mm512_castps128_ps512(_mm_loadu_ps(table + index[k]));
        const F v01 = _mm512_insertf32x4(v, _mm_loadu_ps(table + index[4 + k]), 1);
        const F v012 = _mm512_insertf32x4(v01, _mm_loadu_ps(table + index[8 + k]), 2);
        return _mm512_insertf32x4(v012, _mm_loadu_ps(table + index[12 + k]), 3);
    }

    // The red, green and blue of the 16 table points at `index`.
    [[gnu::always_inline]] static void loadCorners(
        const float *table, const int32_t *index, F &red, F &green, F &blue)
    {
        const F row0 = row(table, index, 0);
        const F row1 = row(table, index, 1);
        const F row2 = row(table, index, 2);
        const F row3 = row(table, index, 3);
        const F rg01 = _mm512_unpacklo_ps(row0, row1);
        const F rg23 = _mm512_unpacklo_ps(row2, row3);
        const F b01 = _mm512_unpackhi_ps(row0, row1);
        const F b23 = _mm512_unpackhi_ps(row2, row3);
        red = _mm512_shuffle_ps(rg01, rg23, _MM_SHUFFLE(1, 0, 1, 0));
        green = _mm512_shuffle_ps(rg01, rg23, _MM_SHUFFLE(3, 2, 3, 2));
        blue = _mm512_shuffle_ps(b01, b23, _MM_SHUFFLE(1, 0, 1, 0));
    }

private:
    static constexpr __mmask64 kBytes48 = (__mmask64(1) << 48) - 1;
};

} // namespace

void applyRowsAvx512(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize)
{
    applyRowsSimd<Avx512>(lut, src, dst, width, height, lineSize);
}

} // namespace lut
