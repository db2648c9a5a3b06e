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

// Scales both sides by `factor`. The resizer gets the factors, not a size:
// from a size it would derive each side's ratio from the rounded length
// (800 / 1067 instead of 0.75), and its area weights would drift across the
// picture by up to a third of a pixel.
cv::Mat scaled(const cv::Mat &image, float factor)
{
    if (image.empty() || factor <= 0.0f)
        return cv::Mat();
    cv::Mat result;
    cv::resize(image, result, cv::Size(), sideFactor(image.cols, factor), sideFactor(image.rows, factor),
        cv::INTER_AREA);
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
