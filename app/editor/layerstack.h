// The blending worker's layers: pictures read from files, each blended over
// the layer below it.
#pragma once

#include <opencv2/core/mat.hpp>

#include <array>

// Eight image layers, empty at first. Not synchronised: the worker object
// that owns it calls it from its own thread only.
class LayerStack
{
public:
    static constexpr int kLayerCount = 8;

    // Reads the picture at `file` (NUL-terminated, local 8-bit encoding) as
    // stored (channels and depth unchanged) and blends it over its base:
    // `base` for layer 0, layer num - 1 otherwise, as
    // base × (1 − w) + picture × w with w = value / 100 and no constant term
    // (blendLutResult()). The result becomes layer `num` (the next layer
    // blends over it) and is returned; it shares its pixels with the layer,
    // which is never written again (a later call replaces it).
    //
    // Bad input returns an empty image and changes no layer: `num` outside
    // 0..7, a null file name, a file the reader cannot decode, or a base that
    // is empty or differs from the picture in size or type.
    cv::Mat blendFile(const cv::Mat &base, const char *file, int value, int num);

    // Layer `num` (0..7); an empty image for another index or an unused
    // layer.
    cv::Mat layer(int num) const;

private:
    std::array<cv::Mat, kLayerCount> m_layers;
};
