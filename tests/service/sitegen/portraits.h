// Portrait sample photos: friendly faces built from simple shapes.
#pragma once

#include <QImage>
#include <QSize>

namespace sitegen {

QImage drawSunnySmile(const QSize &size);
QImage drawFreshShortHair(const QSize &size);
QImage drawForestLaugh(const QSize &size);
QImage drawMonochromeLight(const QSize &size);

} // namespace sitegen
