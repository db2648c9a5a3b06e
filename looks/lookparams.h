#pragma once

// The parametric description of one look: the handful of controls a
// photographer would set in a raw converter, in the order the pipeline
// applies them (see LookPipeline). Every field's default leaves the picture
// unchanged. "Display value" means an sRGB-encoded level in 0..1, the scale of
// a curves tool; chroma amounts are Oklab chroma (0.02 subtle, 0.05 strong).

#include "colourspace.h"
#include "monotonecurve.h"

#include <array>
#include <vector>

namespace zefa::looks {

// A hue-selective adjustment: colours within `width` degrees of `hue` (full
// effect at the centre, fading out smoothly) get their chroma scaled by
// 1 + chroma, their lightness moved by `lightness` and their hue turned by
// `hueShift` degrees. Greys are never touched.
struct HueBand {
    double hue = 0.0;
    double width = 40.0;
    double chroma = 0.0;
    double lightness = 0.0;
    double hueShift = 0.0;
};

// A colour added to part of the tonal range: `amount` of Oklab chroma
// towards `hue` degrees.
struct Tint {
    double hue = 0.0;
    double amount = 0.0;
};

struct LookParams {
    // White balance on linear light: temperature -1 (cool) .. 1 (warm), tint
    // -1 (green) .. 1 (magenta). Mid grey keeps its luminance.
    double temperature = 0.0;
    double tint = 0.0;

    // Channel mixer on linear light: output channel i = mixer[i] . input.
    // Rows are normalised to sum 1, so greys stay grey.
    std::array<Rgb, 3> mixer{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    // Exposure in stops at mid grey, with a highlight shoulder that keeps
    // white at white (no clipping).
    double exposure = 0.0;

    // Input levels on the display value: below blackPoint becomes black,
    // above whitePoint white, with a soft knee instead of a hard clip.
    double blackPoint = 0.0;
    double whitePoint = 1.0;

    // Midtone contrast -1 .. 1 around `pivot` (display value, 0 < pivot < 1); ends keep
    // black and white, slope at the pivot is 1 + contrast / 2.
    double contrast = 0.0;
    double pivot = 0.45;

    // Shadow and highlight lift (+) or pull (-), peaking at display values
    // 1/6 and 5/6 respectively. The tone curve stays monotone for shadows
    // in -0.06 .. 0.33 and highlights in -0.33 .. 0.06; LookPipeline refuses
    // other values.
    double shadows = 0.0;
    double highlights = 0.0;

    // A free tone curve on the display value (film characteristic curves).
    MonotoneCurve curve;

    // Output range: black printed at outBlack (a faded, matte black) and
    // white at outWhite.
    double outBlack = 0.0;
    double outWhite = 1.0;

    // How far chroma follows a tone change (0: not at all, 1: saturation is
    // kept when a colour gets lighter or darker).
    double chromaFollowsTone = 0.6;

    // Global saturation (chroma scale - 1) and vibrance (boosts muted
    // colours more than vivid ones and spares skin hues).
    double saturation = 0.0;
    double vibrance = 0.0;

    std::vector<HueBand> bands;

    // Split toning: tints for shadows, midtones and highlights.
    Tint shadowTint;
    Tint midTint;
    Tint highlightTint;

    // Per-channel curves on display values, applied last (film and
    // cross-processing looks).
    MonotoneCurve redCurve;
    MonotoneCurve greenCurve;
    MonotoneCurve blueCurve;

    // Portrait care. Highlight headroom keeps every channel of a colour that
    // is not (nearly) white this far below full scale (display value), so
    // bright skin never clips; skin protection (0..1) holds the split-toning
    // tints back on skin-coloured pixels.
    double highlightHeadroom = 0.0;
    double skinProtection = 0.0;

    // Monochrome conversion: luminance from linear light with these filter
    // weights (normalised to sum 1), then an optional toning of the whole
    // scale that fades out at pure black and pure white.
    bool monochrome = false;
    Rgb filter{0.2126, 0.7152, 0.0722};
    Tint toning;
};

}  // namespace zefa::looks
