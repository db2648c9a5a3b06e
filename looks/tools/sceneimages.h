#pragma once

#include <opencv2/core.hpp>

// Photo-like pictures the contact sheet shows every look on, drawn from
// scratch so that they hold what the looks must be judged by: smooth
// gradients (banding), skin (clipping, hue), skies and foliage (colour
// looks), deep shadows and bright highlights (tone looks). All are 8-bit BGR.
class SceneImages
{
public:
    // A hue sweep over lightness, a grey ramp, chroma ramps and a sky band.
    static cv::Mat gradients(int width, int height);
    // Three shaded faces of light, medium and dark skin on a studio backdrop.
    static cv::Mat portrait(int width, int height);
    // Sky with a low sun, hazy mountains, green hills, a lake, a red roof
    // and a field of flowers.
    static cv::Mat landscape(int width, int height);
};
