#pragma once

#include "colourspace.h"
#include "lookparams.h"

namespace zefa::looks {

// Evaluates a look on one colour. The steps, in order:
//  1. linearise sRGB; white balance and channel mixer (colour looks) or the
//     filtered luminance (monochrome looks);
//  2. to Oklab; exposure and the tone curve act on lightness alone, chroma
//     follows the lightness change by `chromaFollowsTone`;
//  3. hue bands, saturation and vibrance on chroma and hue;
//  4. split toning (or, for monochrome, the toning colour);
//  5. back to linear sRGB with gamut mapping at constant lightness and hue,
//     encode, per-channel curves, clamp to 0..1.
// Every step is smooth, so a table sampled from it shows no banding.
// Thread-safe: apply() is const and keeps no state.
class LookPipeline
{
public:
    // Throws std::invalid_argument when a control lies outside the range
    // that keeps the tone curve monotone (see LookParams).
    explicit LookPipeline(LookParams params);

    // Display-encoded sRGB in, display-encoded sRGB out, both 0..1.
    Rgb apply(const Rgb &srgb) const;

    // The tone curve alone, on the display value of a neutral grey.
    double toneDisplay(double value) const;

private:
    double toneLightness(double L) const;
    double softLevels(double v) const;
    Lab adjustColour(const Lab &lab) const;
    Lab addTints(const Lab &lab) const;

    LookParams m_params;
    Rgb m_whiteBalance{1, 1, 1};
    double m_levelsLow = 0.0;
    double m_levelsHigh = 1.0;
};

}  // namespace zefa::looks
