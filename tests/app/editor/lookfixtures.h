// Fixture looks and pictures for the editor's tests.
#pragma once

#include <QString>
#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

namespace editortest {

// The colour (BGR) that the constant look of `fileNumber` in `category`
// maps every pixel to; different for every category and file number.
cv::Vec3b lookColour(int category, int fileNumber);

// .cube text of a size-2 table that maps every colour to `bgr` exactly (each
// point half a level above the value, so truncation lands on it).
std::string constantCube(cv::Vec3b bgr);

// .cube text of a smooth, clearly non-linear look.
std::string curvedCube();

// Writes `text` as "<folder>/<category>/<fileNumber>.CUBE"; returns its path.
QString writeLook(const QString &folder, int category, int fileNumber, const std::string &text);

// Writes the constant looks of every file number of `category`.
void writeConstantLooks(const QString &folder, int category);

// An image of `bgr` everywhere.
cv::Mat flat(int rows, int cols, cv::Vec3b bgr);

// A deterministic photo-like 8-bit BGR image: gradients with texture.
cv::Mat photo(int rows, int cols);

// Same size, type and bytes.
bool sameImage(const cv::Mat &a, const cv::Mat &b);

// Writes `bytes` to `path` (folders made); returns false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

// `image` encoded in the format of `extension` (".png", ".jpg", ...) with the
// encoder's `params` (IMWRITE_* ids and values); empty when the encoder
// refuses it.
QByteArray encodedImage(const char *extension, const cv::Mat &image, const std::vector<int> &params = {});

// A JPEG of `stored` whose EXIF block says "turn 90° clockwise to show"
// (orientation 6): shown upright it is `stored` turned clockwise.
QByteArray jpegTurnedClockwise(const cv::Mat &stored);

// A progressive JPEG of `image` whose last scan is repeated until it has
// `scans` scans (the encoder writes about ten; empty when `scans` is fewer).
// Decoders read it, going over the picture once a scan.
QByteArray jpegWithScans(const cv::Mat &image, int scans);

// A progressive JPEG (jpegWithScans) of a flat picture 5000 pixels wide
// whose scans x pixels come to jpegDecodingWorkLimit exactly, with
// `extraScans` scans more: within the scan limit either way.
QByteArray jpegAtWorkLimit(int extraScans = 0);

// Writes `image` as "<TMPDIR>/<folder>/<name>" (folders made); returns the
// path in the file system's encoding, as the layer worker takes it.
std::string writePicture(const QString &folder, const QString &name, const cv::Mat &image);

// base × (1 − w) + layer × w with w = value / 100 in single precision, from
// OpenCV's weighted sum: the layer blend computed apart from the code.
cv::Mat weightedLayers(const cv::Mat &base, const cv::Mat &layer, int value);

} // namespace editortest
