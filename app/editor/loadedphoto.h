// Opening a photo for the editor.
#pragma once

#include <QString>
#include <opencv2/core/mat.hpp>

// The images the editor makes from a photo file. All three are 8-bit BGR
// with pixels of their own; share them freely, write into none of them.
struct LoadedPhoto {
    cv::Mat full;        // the photo at full resolution, upright
    cv::Mat preview;     // `full` scaled by previewFactor() (previewsize.h)
    cv::Mat thumbSource; // `preview` scaled to 82 px wide
    // Empty when the photo was read; otherwise a short message for the user
    // (and the three images are empty).
    QString error;

    bool isLoaded() const { return error.isEmpty(); }
};

// Reads the photo at `path` as 8-bit BGR: grey becomes BGR, an alpha channel
// is dropped, 16-bit and floating-point values are scaled to 0..255, and an
// orientation tag in the file is applied so the picture stands upright.
// Returns an empty image and sets `error` (if given) to a message for the
// user when the file is missing, empty, not an image the reader knows, cut
// short (a JPEG without its end), a JPEG of more scans or more decoding
// work than allowed (jpegdatacheck.h), or cannot be decoded. Never throws.
cv::Mat readPhoto(const QString &path, QString *error = nullptr);

// readPhoto(), then the preview and the thumbnail source.
LoadedPhoto loadPhoto(const QString &path);
