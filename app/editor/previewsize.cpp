#include "app/editor/previewsize.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr float kPreviewWidth = 1200.0f;
constexpr float kPreviewPortraitHeight = 990.0f;
constexpr float kThumbWidth = 82.0f;

// The factor the resizer is given for a side `length` long: `factor`
// itself, unless that side would round to nothing; it then keeps one pixel,
// the mean of the whole side (1 / length).
double sideFactor(int length, float factor)
{
    return cv::saturate_cast<int>(length * double(factor)) < 1 ? 1.0 / length : double(factor);
}

// True when both sides of `from` are the same whole multiple k of those of
// `to` and the resizer sees that ratio as whole: it takes its integer path,
// the plain mean of each k × k cell, when 1 / (to / from) in double is a
// whole number on both sides, which is not so for every k (49 is the first
// that misses). The multiple has to be the same on both sides: a strip
// 3600 × 4 scaled by 1 / 3 keeps one row, the mean of rows 0 to 2, where
// the size 1200 × 1 would average all four.
bool wholeFraction(cv::Size from, cv::Size to)
{
    if (to.width <= 0 || to.height <= 0 || from.width % to.width != 0 || from.height % to.height != 0)
        return false;
    const int ratio = from.width / to.width;
    return from.height / to.height == ratio && 1.0 / (1.0 / ratio) == double(ratio);
}

// Scales both sides by `factor`. The resizer gets the factors, not a size:
// from a size it would derive each side's ratio from the rounded length
// (800 / 1067 instead of 0.75), and its area weights would drift across the
// picture by up to a third of a pixel. A whole fraction (6000 × 4000 to
// 1200 × 800) is the exception: it gets the size, whose ratio is exact where
// the factor is not (0.2f is not 1 / 5), so the resizer takes each cell's
// mean on its integer path, about twice as fast. For 8-bit photos with
// cells of 2, 3 or 5 the pixels are the same as from the factor; elsewhere
// the factor's weights, off by its rounding, can miss a cell's mean by a
// level where the integer path does not.
cv::Mat scaled(const cv::Mat &image, float factor)
{
    if (image.empty() || factor <= 0.0f)
        return cv::Mat();
    const double fx = sideFactor(image.cols, factor);
    const double fy = sideFactor(image.rows, factor);
    // The size the resizer makes from the factors.
    const cv::Size size(cv::saturate_cast<int>(image.cols * fx), cv::saturate_cast<int>(image.rows * fy));
    cv::Mat result;
    if (wholeFraction(image.size(), size))
        cv::resize(image, result, size, 0.0, 0.0, cv::INTER_AREA);
    else
        cv::resize(image, result, cv::Size(), fx, fy, cv::INTER_AREA);
    return result;
}

} // namespace

float previewFactor(int cols, int rows)
{
    if (cols <= 0 || rows <= 0)
        return 0.0f;
    return cols >= rows ? kPreviewWidth / float(cols) : kPreviewPortraitHeight / float(rows);
}

cv::Mat makePreview(const cv::Mat &full)
{
    return scaled(full, previewFactor(full.cols, full.rows));
}

cv::Mat makeThumbSource(const cv::Mat &preview)
{
    return preview.empty() ? cv::Mat() : scaled(preview, kThumbWidth / float(preview.cols));
}
