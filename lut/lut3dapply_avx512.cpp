// The LUT kernel for CPUs with AVX-512 F and BW: 16 pixels at a time. This
// file is compiled with -mavx512f -mavx512bw and runs only after a CPU check
// (lut3dapply.cpp).

// GCC 12's AVX-512 intrinsics start many results from a deliberately
// undefined vector ("__m512i __Y = __Y;"), which its own uninitialised-use
// warnings then report wherever they are inlined into this file.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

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
    static M greater(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
    static M both(M a, M b) { return M(a & b); }
    static M either(M a, M b) { return M(a | b); }
    static M butNot(M a, M b) { return M(a & ~b); }
    static F select(M m, F yes, F no) { return _mm512_mask_blend_ps(m, no, yes); }
    static I selecti(M m, I yes, I no) { return _mm512_mask_blend_epi32(m, no, yes); }
    static F gather(const float *base, I index) { return _mm512_i32gather_ps(index, base, 4); }

    // Moves 16 pixels between the buffer and four dword lanes per channel.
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
                // 48 bytes; lane k starts at byte 12 k (dword 3 k). The
                // masked load touches none of the bytes after them.
                v = _mm512_maskz_loadu_epi8(kBytes48, p);
                v = _mm512_permutexvar_epi32(
                    _mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12), v);
                alpha = _mm512_setzero_si512();
            } else {
                v = _mm512_loadu_si512(p);
                alpha = _mm512_shuffle_epi8(v, m_channel[3]);
            }
            r = _mm512_shuffle_epi8(v, m_channel[0]);
            g = _mm512_shuffle_epi8(v, m_channel[1]);
            b = _mm512_shuffle_epi8(v, m_channel[2]);
        }

        template <int Step>
        void store(uint8_t *p, I r, I g, I b, I alpha) const
        {
            I dwords = _mm512_or_si512(r, _mm512_slli_epi32(g, 8));
            dwords = _mm512_or_si512(dwords, _mm512_slli_epi32(b, 16));
            if (Step == 4)
                dwords = _mm512_or_si512(dwords, _mm512_slli_epi32(alpha, 24));
            const I bytes = _mm512_shuffle_epi8(dwords, m_pack);
            if (Step == 3) {
                // 12 bytes per lane: close the gaps, write 48 bytes.
                const I packed = _mm512_permutexvar_epi32(
                    _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15),
                    bytes);
                _mm512_mask_storeu_epi8(p, kBytes48, packed);
            } else {
                _mm512_storeu_si512(p, bytes);
            }
        }

    private:
        static constexpr __mmask64 kBytes48 = (__mmask64(1) << 48) - 1;

        static I broadcast(const uint8_t (&control)[16])
        {
            return _mm512_broadcast_i32x4(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(control)));
        }

        I m_channel[4];
        I m_pack;
    };
};

} // namespace

void applyRowsAvx512(const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height,
                     ptrdiff_t lineSize)
{
    applyRowsSimd<Avx512>(lut, src, dst, width, height, lineSize);
}

} // namespace lut
