#include "app/editor/previewsize.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

constexpr float kPreviewWidth = 1200.0f;
constexpr float kPreviewPortraitHeight = 990.0f;
constexpr float kThumbWidth = 82.0f;

// Scales by `factor`; the target size is given explicitly so that a whole
// ratio (6000 → 1200) takes the resizer's exact fast path.
cv::Mat scaled(const cv::Mat &image, float factor)
{
    if (image.empty() || factor <= 0.0f)
        return cv::Mat();
    cv::Mat result;
    cv::resize(image, result, scaledSize(image.cols, image.rows, factor), 0, 0, cv::INTER_AREA);
    return result;
}

} // namespace

float previewFactor(int cols, int rows)
{
    if (cols <= 0 || rows <= 0)
        return 0.0f;
    return cols >= rows ? kPreviewWidth / float(cols) : kPreviewPortraitHeight / float(rows);
}

cv::Size scaledSize(int cols, int rows, float factor)
{
    // The same rounding the resizer applies to a size given by factors; a
    // side never shrinks below one pixel (a 10000 × 1 strip stays one row).
    return cv::Size(std::max(1, cv::saturate_cast<int>(cols * double(factor))),
        std::max(1, cv::saturate_cast<int>(rows * double(factor))));
}

cv::Mat makePreview(const cv::Mat &full)
{
    return scaled(full, previewFactor(full.cols, full.rows));
}

cv::Mat makeThumbSource(const cv::Mat &preview)
{
    return preview.empty() ? cv::Mat() : scaled(preview, kThumbWidth / float(preview.cols));
}
