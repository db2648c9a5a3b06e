// The blend of a mapped image with its source.
#pragma once

#include <opencv2/core/mat.hpp>

struct Lut3d;

// source × (1 − w) + mapped × w per channel value, with w = strength / 100
// (single precision), rounded to the nearest integer and saturated to the
// depth of `source`, into a new image. The constant term is 0, so strength 0
// gives exactly the source and strength 100 exactly the mapped image.
// `source` and `mapped` must have the same size and type (cv::Exception
// otherwise). Used by the look chain, smart tone and the layer worker alike.
cv::Mat blendLutResult(const cv::Mat &source, const cv::Mat &mapped, int strength);

// blendLutResult(source, applyLutTable(source, table), strength) in one
// pass: the same bytes, without the image-sized mapped copy, on all cores.
// `source` must be 8-bit BGR (any row step, so a region of a larger image
// works as it is). A null table gives a copy of the source. The table is set
// up for BGR pixels (setBgrLayout()), so one table must not be used by two
// calls at once. Throws cv::Exception or std::bad_alloc when memory runs out.
cv::Mat mapAndBlendByStrength(const cv::Mat &source, Lut3d *table, int strength);
