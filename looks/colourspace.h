#pragma once

// Colour-space helpers of the look generator.
//
// Every look works on display-encoded sRGB values in 0..1 (what an 8-bit
// photo holds, divided by 255). The pipeline linearises them for anything
// physical (white balance, exposure, channel mixing, monochrome filters) and
// uses Oklab, a perceptual space with a lightness axis L and two opponent
// axes a (green-red) and b (blue-yellow), for tone and colour decisions.
// In Oklab L is 0 for black and 1 for the sRGB white; for a neutral grey
// L = cbrt(Y) where Y is the linear luminance. Hue angles here are in degrees,
// atan2(b, a): red about 29, orange 60, yellow 110, green 142, cyan 195,
// blue 264, magenta 328.

#include <array>
#include <optional>

namespace zefa::looks {

using Rgb = std::array<double, 3>;  // red, green, blue

struct Lab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// sRGB transfer function and its inverse, extended as odd functions so that
// slightly negative intermediate values stay continuous.
double srgbDecode(double encoded);
double srgbEncode(double linear);
Rgb srgbDecode(const Rgb &encoded);
Rgb srgbEncode(const Rgb &linear);

// Linear luminance of linear sRGB (Rec. 709 weights).
double luminance(const Rgb &linear);

// Linear sRGB <-> Oklab.
Lab linearToOklab(const Rgb &linear);
Rgb oklabToLinear(const Lab &lab);

double chroma(const Lab &lab);
double hueDegrees(const Lab &lab);  // 0 .. 360
Lab fromLch(double L, double chroma, double hueDeg);

// Shortest signed distance between two hue angles, -180 .. 180 degrees.
double hueDistance(double fromDeg, double toDeg);

// True when every channel lies in 0..ceiling (within a tiny tolerance).
bool inGamut(const Rgb &linear, double ceiling = 1.0);

// How gamutMap may trade lightness for chroma: the colour moves along the
// line to the grey of lightness `anchor` (below its own), but not below
// lightness `floor`; from there it loses chroma only.
struct LightnessTrade {
    double anchor = 0.0;
    double floor = 0.0;
};

// Brings an Oklab colour into the sRGB gamut at constant hue: lightness is
// clamped to 0..1, then the colour moves towards grey until every channel
// fits under `ceiling` (linear; never below the grey of that lightness).
// Without a trade it keeps its lightness and loses chroma only; with one, a
// bright vivid colour gives up some lightness rather than most of its
// chroma. Returns linear sRGB clamped to 0..ceiling.
Rgb gamutMap(const Lab &lab, double ceiling = 1.0, std::optional<LightnessTrade> trade = std::nullopt);

// Hermite smoothstep of x over edge0 .. edge1 (0 below, 1 above).
double smoothstep(double edge0, double edge1, double x);

}  // namespace zefa::looks
