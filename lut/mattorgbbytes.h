// Packing an image into one run of RGB bytes.
#pragma once

#include <opencv2/core/mat.hpp>

// Returns the image's pixels as one malloc() block of rows × columns × 3
// bytes, row after row without padding, red first in each pixel (the caller
// releases it with free()), and sets width := columns, height := rows,
// channels := 3. Images that are not 8-bit BGR are first brought to it as
// lut::toBgr8() says. For an image without pixel data, with zero dimensions
// or with no elements, returns null and leaves the three outputs as they
// were; also null when memory runs out.
unsigned char *matToRgbBytes(const cv::Mat &image, int &width, int &height, int &channels);
