// Animal sample photos: a bird, a cat, a fox and a panda, built from simple
// shapes in soft natural settings.
#pragma once

#include <QImage>
#include <QSize>

namespace sitegen {

QImage drawBirdOnBranch(const QSize &size);
QImage drawAfternoonCat(const QSize &size);
QImage drawMeadowFox(const QSize &size);
QImage drawBambooPanda(const QSize &size);

} // namespace sitegen
