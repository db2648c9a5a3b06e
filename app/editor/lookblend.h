// The blend of a mapped image with its source.
#pragma once

#include <opencv2/core/mat.hpp>

// source × (1 − w) + mapped × w per channel value, with w = strength / 100
// (single precision), rounded to the nearest integer and saturated to the
// depth of `source`, into a new image. The constant term is 0, so strength 0
// gives exactly the source and strength 100 exactly the mapped image.
// `source` and `mapped` must have the same size and type (cv::Exception
// otherwise). Used by the look chain, smart tone and the layer worker alike.
cv::Mat blendByStrength(const cv::Mat &source, const cv::Mat &mapped, int strength);
