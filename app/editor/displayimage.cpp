#include "displayimage.h"

#include "picturearea.h"

#include "lut/tobgr8.h"

#include <QSysInfo>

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
    const cv::Mat bgr = lut::toBgr8(image);
    const QSize size = fittedPictureSize(QSize(bgr.cols, bgr.rows), area);
    if (bgr.empty() || size.isEmpty())
        return QPixmap();
    QImage display;
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // 32-bit RGB is what a pixmap holds: its bytes lie as B, G, R, 0xFF,
        // so one conversion gives the pixmap's own format and neither the
        // smooth scaling nor the pixmap converts it again.
        display = QImage(bgr.cols, bgr.rows, QImage::Format_RGB32);
        if (display.isNull())
            return QPixmap();
        cv::Mat target(bgr.rows, bgr.cols, CV_8UC4, display.bits(), size_t(display.bytesPerLine()));
        cv::cvtColor(bgr, target, cv::COLOR_BGR2BGRA);
    } else {
        display = toDisplayImage(bgr);
    }
    if (size != display.size())
        display = display.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(display));
}
