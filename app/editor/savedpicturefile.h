// Writing a saved picture: format, path, and an existing file kept safe.
#pragma once

#include "app/dialogs/setting.h"

#include <QString>
#include <opencv2/core/mat.hpp>

// A save format: the first row of the table whose word occurs in the save
// options' `format` (exact case) applies.
//   "JPG"  -> ".jpg",  JPEG quality 100 (encodeParam 100)
//   "PNG"  -> ".png",  PNG compression 9 (encodeParam 9)
//   "TIFF" -> ".tiff", the encoder's defaults (encodeParam unchanged)
struct SaveFormat {
    const char *word = nullptr;      // null: no row applies, nothing is written
    const char *extension = nullptr; // with its dot
    int encodeParam = 0;             // 0: no encoder parameter
    int encoderParamId = 0;          // OpenCV's IMWRITE_* id of encodeParam
};
SaveFormat saveFormatFor(const std::string &format);

// The file a save with `options` writes: "<saveDir>/<fileName><extension>"
// (texts in the local 8-bit encoding). Empty when the format names no row or
// `saveDir` is empty (a path at the file system's root is never written).
QString savedPictureFilePath(const setting &options);

// Encodes `image` in the options' format and writes it to
// savedPictureFilePath(options) through a temporary file in the same folder,
// renamed into place only once every byte is written: a failed save leaves
// an existing file of that name as it was. Sets options.encodeParam for JPG
// and PNG. Asks nothing: whether to replace an existing file is the
// caller's question. Returns false with `error` (if given) naming the file
// and the reason when the image is empty, the format is unknown, the folder
// is empty, encoding fails or the file cannot be written. GUI or any thread.
bool writeSavedPicture(const cv::Mat &image, setting &options, QString *error = nullptr);
