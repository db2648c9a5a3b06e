/*
 * Copies any image out as packed 8-bit RGB bytes in a malloc() block: lut::toBgr8() brings it to
 * 8-bit BGR, cvtColor() writes a new RGB image, and one memcpy() copies that out.
 */
#include "lut/mattorgbbytes.h"

#include "lut/tobgr8.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>

unsigned char *matToRgbBytes(const cv::Mat &image, int &width, int &height, int &channels)
{
    if (!image.data || image.rows == 0 || image.cols == 0 || image.total() == 0)
        return nullptr;
    const cv::Mat bgr = lut::toBgr8(image);
    if (bgr.empty())
        return nullptr;
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    const size_t length = rgb.total() * rgb.elemSize();
    auto *bytes = static_cast<unsigned char *>(std::malloc(length));
    if (!bytes)
        return nullptr;
    // cvtColor() writes a new, continuous image: one copy takes it all.
    std::memcpy(bytes, rgb.data, length);
    // The outputs are set only after every early return, so a null result leaves width, height and
    // channels untouched.
    width = rgb.cols;
    height = rgb.rows;
    channels = rgb.channels();
    return bytes;
}
