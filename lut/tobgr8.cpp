/*
 * Converts an image to 8-bit BGR in two steps, depth first and channel count second, each step
 * passing the pixels on unchanged when they already fit.
 */
#include "lut/tobgr8.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace lut {

cv::Mat toBgr8(const cv::Mat &image)
{
    if (image.empty() || image.dims != 2)
        return cv::Mat();
    if (image.type() == CV_8UC3)
        return image;

    cv::Mat eightBit;
    switch (image.depth()) {
    case CV_8U:
        eightBit = image;
        break;
    case CV_16U:
        // 65535 / 257 is exactly 255, so the full 16-bit range maps onto the full 8-bit range.
        image.convertTo(eightBit, CV_8U, 1.0 / 257.0);
        break;
    case CV_32F:
    case CV_64F:
    case CV_16F:
        // 1.0 maps to 255; convertTo() saturates, so values outside 0 .. 1 clip to 0 or 255.
        image.convertTo(eightBit, CV_8U, 255.0);
        break;
    default:
        image.convertTo(eightBit, CV_8U);
        break;
    }

    cv::Mat bgr;
    switch (eightBit.channels()) {
    case 1:
        cv::cvtColor(eightBit, bgr, cv::COLOR_GRAY2BGR);
        break;
    case 2: {
        cv::Mat grey;
        // Channel 0 is taken as grey; the second channel is dropped as alpha.
        cv::extractChannel(eightBit, grey, 0);
        cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
        break;
    }
    case 3:
        bgr = eightBit;
        break;
    case 4:
        cv::cvtColor(eightBit, bgr, cv::COLOR_BGRA2BGR);
        break;
    default: {
        bgr.create(eightBit.rows, eightBit.cols, CV_8UC3);
        // Pairs of source and destination channels: the first three copy across in order.
        const int fromTo[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&eightBit, 1, &bgr, 1, fromTo, 3);
        break;
    }
    }
    return bgr;
}

} // namespace lut
