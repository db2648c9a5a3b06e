// Whether a JPEG's data is fit to decode: whether it runs to its end, and
// whether it asks no more decoding work than a decoder should be asked to do.
//
// The JPEG decoder fills what a file cut short lacks with grey and only
// warns; the editor would show and save that grey as part of the photo. The
// other formats' decoders refuse such a file themselves.
//
// The decoder goes over the whole picture once for every scan. A progressive
// JPEG has about ten, but nothing in the format stops a file from repeating
// a scan tens of thousands of times: a few megabytes that keep the decoder
// busy for minutes. A scan costs the more the larger the picture, so the
// work is bounded by scans x pixels too: a 100 KB picture of 4000 x 4000 and
// 256 scans takes the decoder seconds.
#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

// The most scans a JPEG may have to be decoded: the bound image codec
// libraries set against such files.
constexpr int jpegScanLimit = 256;

// The most decoding work a JPEG may ask, as scans x pixels (the width times
// the height its frame header gives): ten scans of a 200-megapixel photo, 83
// of a 24-megapixel one, a second or two of decoding. A camera's progressive
// JPEG has about ten scans; a baseline JPEG has one, or one per colour.
constexpr qint64 jpegDecodingWorkLimit = 2'000'000'000;

enum class JpegData {
    Whole,        // reaches its end-of-image marker within both limits
    EndsEarly,    // the data ends first, a segment's length is broken or the device fails
    TooManyScans, // more than jpegScanLimit scans (the walk stops at the first one over)
    TooMuchWork,  // scans x pixels over jpegDecodingWorkLimit (the walk stops at that scan)
};

// Whether `data` starts as the image reader tells a JPEG by its first bytes
// (FF D8 FF). Looks without reading.
bool startsAsJpeg(QIODevice &data);

// Walks the data that `device` reads from its current position, which starts
// with a JPEG's start-of-image marker (FF D8), to the picture's end-of-image
// marker (FF D9), counting the start-of-scan segments on the way and taking
// the picture's size from its frame header. The segments are walked by their
// lengths and the compressed data between them is scanned for markers as a
// decoder reads it (stuffed FF 00, restart markers and fill bytes pass), so
// neither an end marker, a frame header or a scan inside a segment (an
// embedded thumbnail) nor data after the picture (a second picture, a video)
// misleads it. Reads in blocks: memory stays small whatever the file's size.
JpegData checkJpegData(QIODevice &device);

// Whether the file at `path` is a JPEG (startsAsJpeg) that checkJpegData does
// not find whole and within its limits. False for a JPEG fit to decode, any
// other format and a file that cannot be opened (the reader reports those).
bool jpegFileUnfit(const QString &path);
