#include "app/editor/lookblend.h"

#include <opencv2/core.hpp>

cv::Mat blendByStrength(const cv::Mat &source, const cv::Mat &mapped, int strength)
{
    // The weight is formed in single precision and then widened, as the
    // strength has always been computed.
    const double w = double(float(strength) / 100.0f);
    cv::Mat result;
    cv::addWeighted(source, 1.0 - w, mapped, w, 0.0, result);
    return result;
}
