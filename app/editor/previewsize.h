// The working sizes of a photo in the editor.
//
// The editor renders on a preview: a landscape or square photo scaled to
// 1200 px wide, a portrait one to 990 px high (smaller photos are enlarged).
// The look thumbnails are made from the preview scaled to 82 px wide. Crops
// are recorded in preview pixels and replayed on the full photo with the
// inverse factor (cropreplay.h).
#pragma once

#include <opencv2/core/mat.hpp>

// The preview factor of a photo `cols` × `rows`: 1200 / cols when
// cols >= rows, else 990 / rows, in single precision. 0 for an empty size.
float previewFactor(int cols, int rows);

// The size an image `cols` × `rows` has after scaling both sides by
// `factor`, each side rounded to the nearest pixel and at least 1 (600 × 400
// by 2 gives 1200 × 800; 6000 × 4003 by 0.2 gives 1200 × 801).
cv::Size scaledSize(int cols, int rows, float factor);

// `full` scaled by its preview factor with area interpolation, into a new
// image; empty for an empty image.
cv::Mat makePreview(const cv::Mat &full);

// `preview` scaled by 82 / its width (single precision) on both sides with
// area interpolation, into a new image: 82 px wide (a 1200 × 800 preview
// gives 82 × 55). Empty for an empty image.
cv::Mat makeThumbSource(const cv::Mat &preview);
