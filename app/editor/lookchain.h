// The look chain: the picture the editor shows and saves.
#pragma once

#include "app/editor/lookselection.h"

#include <QString>
#include <opencv2/core/mat.hpp>

// Renders `looks` on `original`: for each group in the order top, middle,
// bottom that has a checked look, the step's source (the original for the
// first step, else the previous step's result) is mapped through
// lutFilePath(lutFolder, looks.category, id + the group's file offset) and
// blended with that source by the group's strength (blendLutResult).
//
// The preview render, the full-resolution save and smart tone all call this.
// The tables of one render are read side by side on OpenCV's thread pool,
// then applied in chain order, each step mapped and blended in one pass on
// all cores (mapAndBlendByStrength()); every table is parsed from its file
// on every call.
//
// Results:
//  - empty `original`: an empty image;
//  - no category (< 0) or no checked look: `original` itself (pixels shared);
//  - a missing or unreadable LUT file: that step gives back its source;
//  - memory runs out: an empty image;
//  - otherwise a new 8-bit BGR image of the original's size. An original of
//    another type is brought to 8-bit BGR first (lut::toBgr8()).
// `original` is never written. Any thread may call it.
cv::Mat renderLookChain(const cv::Mat &original, const LookSelection &looks, const QString &lutFolder);
