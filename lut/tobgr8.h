// Bringing any image the program can open to the engine's image type.
#pragma once

#include <opencv2/core/mat.hpp>

namespace lut {

// The image as 8-bit, three-channel BGR: an image of that type is returned as
// it is (sharing its pixels); grey becomes BGR, an alpha channel is dropped,
// 16-bit values are scaled by 1/257 and floating-point ones (0 .. 1) by 255,
// other depths saturate to 0 .. 255. A two-channel image counts as grey with
// alpha, one of more than four channels gives its first three. An empty
// image, or one of more than two dimensions, gives an empty image.
cv::Mat toBgr8(const cv::Mat &image);

} // namespace lut
