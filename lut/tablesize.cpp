/*
 * Checks the long against 2 .. Lut3d::kMaxSize before narrowing, so a huge value cannot wrap into
 * range.
 */
#include "lut/tablesize.h"

#include "lut/lut3d.h"
#include "lut/numberreader.h"

#include <cstdio>

namespace lut {

int readTableSize(const char *text)
{
    const long size = readLong(text);
    if (size < 2 || size > Lut3d::kMaxSize) {
        std::printf("Too large or invalid 3D LUT size\n");
        return 0;
    }
    return static_cast<int>(size);
}

} // namespace lut
