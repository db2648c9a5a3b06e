#include "app/editor/layerstack.h"

#include "app/editor/lookblend.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <new>

cv::Mat LayerStack::blendFile(const cv::Mat &base, const char *file, int value, int num)
{
    if (num < 0 || num >= kLayerCount || !file)
        return cv::Mat();
    try {
        const cv::Mat picture = cv::imread(file, cv::IMREAD_UNCHANGED);
        const cv::Mat &below = num == 0 ? base : m_layers[size_t(num - 1)];
        if (picture.empty() || below.empty() || below.size() != picture.size()
            || below.type() != picture.type())
            return cv::Mat();
        cv::Mat result = blendLutResult(below, picture, value);
        m_layers[size_t(num)] = result;
        return result;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
    }
    return cv::Mat();
}

cv::Mat LayerStack::layer(int num) const
{
    return num >= 0 && num < kLayerCount ? m_layers[size_t(num)] : cv::Mat();
}
