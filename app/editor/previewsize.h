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

// `full` scaled by its preview factor on both sides with area
// interpolation, into a new image; empty for an empty image. Each side is
// rounded to the nearest pixel and keeps at least one (600 × 400 gives
// 1200 × 800, 6000 × 4003 gives 1200 × 801, a 10000 × 1 strip 1200 × 1).
// When both sides of `full` are the same whole multiple k of the preview's
// (6000 × 4000, k = 5), each preview pixel is the mean of its k × k cell.
cv::Mat makePreview(const cv::Mat &full);

// `preview` scaled by 82 / its width (single precision) on both sides with
// area interpolation, into a new image: 82 px wide (a 1200 × 800 preview
// gives 82 × 55), each side at least one pixel; a whole multiple is scaled
// by cells as in makePreview(). Empty for an empty image.
cv::Mat makeThumbSource(const cv::Mat &preview);
