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
    static F gather(const float *base, I index) { return _mm256_i32gather_ps(base, index, 4); }

    // Moves 8 pixels between the buffer and four dword lanes per channel.
    class Pixels {
    public:
        explicit Pixels(const LaneControls &controls)
        {
            for (int c = 0; c < 4; ++c)
                m_channel[c] = broadcast(controls.channel[c]);
            m_pack = broadcast(controls.pack);
        }

        template <int Step>
        void load(const uint8_t *p, I &r, I &g, I &b, I &alpha) const
        {
            I v;
            if (Step == 3) {
                // 24 bytes; the upper lane starts at byte 12 (dword 3).
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + 16));
                v = _mm256_permutevar8x32_epi32(_mm256_set_m128i(high, low),
                                                _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
                alpha = _mm256_setzero_si256();
            } else {
                v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
                alpha = _mm256_shuffle_epi8(v, m_channel[3]);
            }
            r = _mm256_shuffle_epi8(v, m_channel[0]);
            g = _mm256_shuffle_epi8(v, m_channel[1]);
            b = _mm256_shuffle_epi8(v, m_channel[2]);
        }

        template <int Step>
        void store(uint8_t *p, I r, I g, I b, I alpha) const
        {
            I dwords = _mm256_or_si256(r, _mm256_slli_epi32(g, 8));
            dwords = _mm256_or_si256(dwords, _mm256_slli_epi32(b, 16));
            if (Step == 4)
                dwords = _mm256_or_si256(dwords, _mm256_slli_epi32(alpha, 24));
            const I bytes = _mm256_shuffle_epi8(dwords, m_pack);
            if (Step == 3) {
                // 12 bytes per lane: close the gap, then write 16 + 8 bytes.
                const I packed = _mm256_permutevar8x32_epi32(
                    bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(packed));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 16),
                                 _mm256_extracti128_si256(packed, 1));
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), bytes);
            }
        }

    private:
        static I broadcast(const uint8_t (&control)[16])
        {
            return _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(control)));
        }

        I m_channel[4];
        I m_pack;
    };
};

} // namespace

void applyRowsAvx2(const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height,
                   ptrdiff_t lineSize)
{
    applyRowsSimd<Avx2>(lut, src, dst, width, height, lineSize);
}

} // namespace lut
