// The one entry point of the LUT colour engine.
#pragma once

#include "lut/lut3d.h"

#include <opencv2/core/mat.hpp>

// Reads the LUT file at `path` (NUL-terminated, local 8-bit encoding, or
// null) with the reader its extension selects — the text after the last "."
// of the whole path, compared without case against "dat", "3dl", "cube" and
// "m3d" — maps every pixel of `image` through the table with tetrahedral
// interpolation and returns the result as a new 8-bit BGR image of the same
// rows and columns. The input is never written.
//
// An image that is not 8-bit BGR is first brought to it (lut::toBgr8()).
// Results:
//  - empty input: prints "load: wenjian fail!\n", returns an empty image;
//  - memory runs out: prints "load: wenjian fail!\n " (with a blank after
//    the line feed), returns an empty image;
//  - null path: a copy of the (converted) input, silently;
//  - no "." in the path: prints "Unable to guess the format from the
//    extension\n", returns a copy;
//  - another extension: prints "Unrecognized '.%s' file type\n" with it,
//    returns a copy;
//  - the file is missing or malformed: returns a copy (the reader may have
//    printed its own message).
// Messages go to standard output. The file is parsed on every call; nothing
// is cached, so calls on different threads are independent.
cv::Mat applyLutFile(cv::Mat image, const char *path);

// The two halves of applyLutFile(), for callers that read several tables at
// once (on threads of their own) and map with each in turn. Together they
// give exactly the bytes and messages of applyLutFile() for any image that
// is not empty.

// Reads the table at `path` with the reader its extension selects, printing
// the same messages as applyLutFile(); null for a null path, a path without a
// fitting extension, and a file that is missing or malformed.
Lut3dPtr readLutFile(const char *path);

// Sets up `table` for 8-bit BGR pixels as applyLutFile() maps them: red,
// green and blue at bytes 2, 1 and 0 of a 3-byte pixel. For callers that run
// the kernel (lut3dapply.h) on BGR rows themselves.
void setBgrLayout(Lut3d &table);

// Maps `image` as applyLutFile() does with a table that was read already, or
// returns a copy of the (converted) input when `table` is null. The table's
// channel map and step are set for the image, so one table must not be used
// by two calls at once.
cv::Mat applyLutTable(cv::Mat image, Lut3d *table);
