// The picture a full-resolution save writes: what the preview shows, at the
// photo's own resolution.
#pragma once

#include "app/editor/lookselection.h"

#include <QRect>
#include <QString>
#include <QVector>
#include <opencv2/core/mat.hpp>

class SmartToneHistory;

// The looks a save renders: the checked looks (`groups`, with the category
// in force and the groups' slider values) when any group has one; else the
// smart-tone pick while the preview shows it, at its strength
// (SmartToneHistory::lookSelectionForSave()); else none.
LookSelection lookSelectionForSave(const LookSelection &groups, const SmartToneHistory &smartTone);

// renderLookChain(fullOriginal, looks, lutFolder) with the crop history
// replayed on the result (replayCrops()). The chain works pixel by pixel, so
// only the region the crops keep is rendered: the same pixels, in less time
// and memory. Without looks the result shares the original's pixels (a
// region of it). Empty for an empty original, when the crops leave nothing,
// or when memory runs out: a save then ends as a failed write.
cv::Mat renderSavedPicture(const cv::Mat &fullOriginal, const LookSelection &looks,
    const QVector<QRect> &crops, const QString &lutFolder);
