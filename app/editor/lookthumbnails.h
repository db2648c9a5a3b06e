// The pictures of a category's 20 look buttons.
#pragma once

#include <QString>
#include <opencv2/core/mat.hpp>

#include <vector>

// One look file's thumbnail.
struct LookThumbnail {
    // The look file 0..19 (common/lookslot.h gives its button and caption).
    int fileNumber = -1;
    // False when no regular file exists at the look's path: the button keeps
    // the picture and caption it had, and `image` is empty.
    bool present = false;
    // The source mapped through the look at full strength (not blended); a
    // file that fails to parse gives a copy of the source. 8-bit BGR; empty
    // only when memory ran out (keep the button's picture then, too).
    cv::Mat image;
};

// The thumbnails of looks 0..19 of `category`, in file order, each the
// thumbnail source (the preview scaled to 82 px wide) mapped through
// lutFilePath(lutFolder, category, n). Nothing is built (an empty list) when
// `thumbSource` is empty or `category` is below 0. The looks are independent
// and are mapped side by side, each parsed from its file. `thumbSource` is
// never written; any thread may call this.
std::vector<LookThumbnail> renderLookThumbnails(
    const cv::Mat &thumbSource, int category, const QString &lutFolder);
