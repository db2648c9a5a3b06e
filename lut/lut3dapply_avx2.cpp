// The LUT kernel for CPUs with AVX2: 8 pixels at a time. This file is
// compiled with -mavx2 and runs only after a CPU check (lut3dapply.cpp).
#include "lut/lut3dkernel.h"
#include "lut/lut3dsimd.h"

#include <immintrin.h>

namespace lut {
namespace {

struct Avx2 {
    static constexpr int kLanes = 8;
    using F = __m256;
    using I = __m256i;
    using M = __m256; // all ones in a lane where the condition holds

    static F set1(float v) { return _mm256_set1_ps(v); }
    static I set1i(int v) { return _mm256_set1_epi32(v); }
    static F toFloat(I v) { return _mm256_cvtepi32_ps(v); }
    static I trunc(F v) { return _mm256_cvttps_epi32(v); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F min(F a, F b) { return _mm256_min_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static I addi(I a, I b) { return _mm256_add_epi32(a, b); }
    static I subi(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I mullo(I a, I b) { return _mm256_mullo_epi32(a, b); }
    static I mini(I a, I b) { return _mm256_min_epi32(a, b); }
    static I shiftLeft(I a, int bits) { return _mm256_slli_epi32(a, bits); }
    static I orBits(I a, I b) { return _mm256_or_si256(a, b); }
    static M greater(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static M both(M a, M b) { return _mm256_and_ps(a, b); }
    static M either(M a, M b) { return _mm256_or_ps(a, b); }
    static M butNot(M a, M b) { return _mm256_andnot_ps(b, a); }
    static F select(M m, F yes, F no) { return _mm256_blendv_ps(no, yes, m); }
    static I selecti(M m, I yes, I no)
    {
        return _mm256_castps_si256(
            _mm256_blendv_ps(_mm256_castsi256_ps(no), _mm256_castsi256_ps(yes), m));
    }
    static void store(int32_t *to, I v) { _mm256_store_si256(reinterpret_cast<__m256i *>(to), v); }

    static I broadcastLane(const uint8_t (&bytes)[16])
    {
        return _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
    }
    static I shuffleBytes(I v, I control) { return _mm256_shuffle_epi8(v, control); }

    // 8 pixels, 4 at the start of each 16-byte lane.
    template <int Step>
    static I loadPixels(const uint8_t *p)
    {
        if (Step == 4)
            return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        // 24 bytes; the upper lane starts at byte 12 (dword 3).
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + 16));
        return _mm256_permutevar8x32_epi32(
            _mm256_set_m128i(high, low), _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
    }

    // Writes 8 pixels given as 12 (Step 3) or 16 bytes at the start of each lane.
    template <int Step>
    static void storePixels(uint8_t *p, I bytes)
    {
        if (Step == 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), bytes);
            return;
        }
        const I packed
            = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 16), _mm256_extracti128_si256(packed, 1));
    }

    // Lane j of row k holds point index[4 j + k] as (red, green, blue, unused).
    [[gnu::always_inline]] static F row(const float *table, const int32_t *index, int k)
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(table + index[k])),
            _mm_loadu_ps(table + index[4 + k]), 1);
    }

    // The red, green and blue of the 8 table points at `index`.
    [[gnu::always_inline]] static void loadCorners(
        const float *table, const int32_t *index, F &red, F &green, F &blue)
    {
        const F row0 = row(table, index, 0);
        const F row1 = row(table, index, 1);
        const F row2 = row(table, index, 2);
        const F row3 = row(table, index, 3);
        const F rg01 = _mm256_unpacklo_ps(row0, row1);
        const F rg23 = _mm256_unpacklo_ps(row2, row3);
        const F b01 = _mm256_unpackhi_ps(row0, row1);
        const F b23 = _mm256_unpackhi_ps(row2, row3);
        red = _mm256_shuffle_ps(rg01, rg23, _MM_SHUFFLE(1, 0, 1, 0));
        green = _mm256_shuffle_ps(rg01, rg23, _MM_SHUFFLE(3, 2, 3, 2));
        blue = _mm256_shuffle_ps(b01, b23, _MM_SHUFFLE(1, 0, 1, 0));
    }
};

} // namespace

void applyRowsAvx2(
    const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, ptrdiff_t lineSize)
{
    applyRowsSimd<Avx2>(lut, src, dst, width, height, lineSize);
}

} // namespace lut
