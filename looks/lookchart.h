#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace zefa::looks {

// The test chart the looks are judged on: a grey scale from pure black to
// pure white, skin tones from very light to deep, the colours of landscapes
// and animals (skies, foliage, water, earth, flowers, plumage), a few hazy
// low-contrast greys and the six gamut corners. Patch colours are 8-bit
// sRGB.
class LookChart
{
public:
    enum class Kind { Neutral, Skin, Sky, Foliage, Warm, Cool, Haze, Other };

    struct Patch {
        std::string name;
        Kind kind;
        cv::Vec3b rgb;  // red, green, blue
    };

    static const std::vector<Patch> &patches();

    // The patches side by side, one pixel each, as an 8-bit BGR image of one
    // row: column i is patch i. What tests map through a look.
    static cv::Mat patchRow();

    // The chart as a picture: patches of `cell` pixels in rows of `columns`,
    // separated by a dark gap, on a mid-grey surround.
    static cv::Mat image(int cell, int columns);
};

}  // namespace zefa::looks
