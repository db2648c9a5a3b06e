// The reference the LUT kernel is checked against: the mapping written out
// plainly, one pixel at a time, with the interpolation's six cases tested
// in their documented order and every operation in single precision. It
// shares no code with lut/.
#pragma once

#include <cstdint>

struct Lut3d;

namespace oracle {

struct Rgb {
    float r, g, b;
};

// Tetrahedral interpolation at table coordinates s.
Rgb interpolate(const Lut3d &lut, Rgb s);

// Maps a buffer pixel by pixel as lutApplyRgb() documents it.
void apply(const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, int lineSize);

} // namespace oracle
