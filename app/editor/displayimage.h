// The one place that turns the editor's images (cv::Mat) into something Qt
// can draw. Everything returned owns its pixels: the image passed in may
// change or go away afterwards.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <opencv2/core/mat.hpp>

// A copy of `image` as a 24-bit RGB QImage. The editor's images are 8-bit
// BGR; any other type (grey, alpha, 16-bit, float) is first brought to that
// with the LUT engine's rules. An empty image gives a null QImage.
QImage toDisplayImage(const cv::Mat &image);

// `image` as it is drawn in `area`: scaled smoothly to fittedPictureSize()
// (never enlarged). A null pixmap for an empty image or area. Needs a
// QGuiApplication.
QPixmap fittedPixmap(const cv::Mat &image, const QSize &area);
