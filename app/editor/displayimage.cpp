#include "displayimage.h"

#include "picturearea.h"

#include "lut/tobgr8.h"

#include <opencv2/imgproc.hpp>

QImage toDisplayImage(const cv::Mat &image)
{
    const cv::Mat bgr = lut::toBgr8(image);
    if (bgr.empty())
        return QImage();
    QImage rgb(bgr.cols, bgr.rows, QImage::Format_RGB888);
    if (rgb.isNull())
        return QImage();
    // Convert straight into the QImage's own buffer (its lines may be padded).
    cv::Mat target(bgr.rows, bgr.cols, CV_8UC3, rgb.bits(), size_t(rgb.bytesPerLine()));
    cv::cvtColor(bgr, target, cv::COLOR_BGR2RGB);
    return rgb;
}

QPixmap fittedPixmap(const cv::Mat &image, const QSize &area)
{
    QImage display = toDisplayImage(image);
    const QSize size = fittedPictureSize(display.size(), area);
    if (display.isNull() || size.isEmpty())
        return QPixmap();
    if (size != display.size())
        display = display.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(display);
}
