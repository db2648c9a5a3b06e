// Where the editor draws a picture: the size of its picture area and the
// rectangle a picture takes in it. The picture label, the display of a
// picture and the crop mapping all go through these functions, so the crop
// frame always lies on the picture exactly as it is drawn.
//
// All coordinates are pixels of the picture label, which fills the area.
#pragma once

#include <QRect>
#include <QSize>

// The picture area of the large window (1545 x 990) when `largeWindow` is
// set, else that of the small window (1065 x 718).
QSize pictureArea(bool largeWindow);

// The size at which a picture of `picture` pixels is drawn in `area`: never
// enlarged; one wider than the area is scaled to the area's width, and one
// that is then still higher than the area to its height, keeping the aspect.
// A scaled side is rounded to the nearest pixel and is at least 1. An empty
// picture or area gives 0 x 0.
QSize fittedPictureSize(const QSize &picture, const QSize &area);

// The rectangle where that picture is drawn: the fitted size centred in the
// area as a label centres its pixmap (half the area less half the picture,
// each halved with truncation).
QRect pictureRect(const QSize &picture, const QSize &area);
