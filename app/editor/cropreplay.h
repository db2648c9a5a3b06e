// Replaying the editor's crops on the full-resolution photo.
#pragma once

#include <QRect>
#include <QVector>
#include <opencv2/core/types.hpp>

// The region of a `fullSize` photo that the crop history keeps. Each crop
// (x, y, width, height) was recorded in pixels of the preview as it was
// then, so each is relative to the region of the one before. Each value is
// scaled by s = 1 / previewFactor(fullSize) (single precision, previewsize.h)
// and truncated toward zero, then the crop is clipped to the region before
// it: a crop that reaches the preview's right or bottom edge can scale past
// the photo's edge by up to half of s (a 6000 × 4003 photo has a 1200 × 801
// preview). Example: 4000 × 3000 with (100, 50, 600, 400) keeps
// (333, 166, 2000, 1333).
//
// An empty history keeps the whole photo; a crop that leaves nothing gives
// an empty rectangle.
cv::Rect replayCrops(cv::Size fullSize, const QVector<QRect> &crops);
