// Mapping pixels through a 3D table with tetrahedral interpolation.
//
// All arithmetic is single precision and follows one fixed order of
// operations, so every kernel variant (scalar, AVX2, AVX-512) gives
// bit-identical bytes. The functions keep no state; calls on different
// buffers may run at once.
#pragma once

#include <cstdint>

struct Lut3d;

// An (r, g, b) triplet of floats: table coordinates or an output colour.
struct LutColor {
    float r;
    float g;
    float b;
};

// The table's output at coordinates s, each in 0 .. size - 1 (the caller
// keeps them there). The cube cell is split into six tetrahedra, chosen by
// comparing the fractional parts of r, g and b with strict greater-than
// tests; equal fractions fall to the later tetrahedra.
LutColor lutInterpolate(const Lut3d *lut, LutColor s);

// Maps `height` rows of `width` pixels from src to dst (which may be the same
// buffer). A pixel is lut->step bytes, with red, green and blue at the byte
// positions lut->channelMap[0..2]; both buffers advance by lineSize bytes per
// row. Each channel byte v becomes coordinate v × (size - 1) × 0.003921569;
// each output value is multiplied by 255, clipped to 0 .. 255 in floating
// point (NaN gives 0) and truncated toward zero. With step 4 and distinct
// buffers the alpha byte (channelMap[3]) is copied. Other bytes of dst are
// left alone. A table size outside 1 .. 64 maps nothing. Returns 0.
//
// Large images are split into bands of rows mapped on all cores; the call
// returns when every row is done.
int lutApplyRgb(
    const Lut3d *lut, const uint8_t *src, uint8_t *dst, int width, int height, int lineSize);
