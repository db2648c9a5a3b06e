// Landscape sample photos: drawn scenes of sky, hills, water and houses.
#pragma once

#include <QImage>
#include <QSize>

namespace sitegen {

QImage drawLakeDawn(const QSize &size);
QImage drawGreenValley(const QSize &size);
QImage drawCoastSunset(const QSize &size);
QImage drawRiverTown(const QSize &size);

} // namespace sitegen
