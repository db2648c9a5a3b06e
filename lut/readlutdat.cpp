/*
 * Reads a .dat file: an optional "3DLUTSIZE" first line sets the size, then each following content
 * line gives one point of three floats, stored unscaled.
 */
#include "lut/lutreaders.h"

#include "lut/linereader.h"
#include "lut/lut3d.h"
#include "lut/numberreader.h"
#include "lut/tablesize.h"

#include <cstdio>

namespace {

// The size of a .dat table without a "3DLUTSIZE " line.
constexpr int kDefaultSize = 33;

} // namespace

Lut3d *readLutDat(const char *path)
{
    lut::LineReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    int size = kDefaultSize;

    const char *line = reader.nextContent();
    if (!line) {
        std::printf("Unexpected EOF\n");
        return nullptr;
    }
    // Skips the 10 characters of "3DLUTSIZE "; an out-of-range size fails the read.
    if (lut::LineReader::startsWith(line, "3DLUTSIZE ")) {
        size = lut::readTableSize(line + 10);
        if (size == 0)
            return nullptr;
        line = reader.nextContent();
        if (!line) {
            std::printf("Unexpected EOF\n");
            return nullptr;
        }
    }
    // Otherwise the line in hand is already the first point.
    Lut3dPtr table(newLut3d());
    if (!table)
        return nullptr;
    table->size = size;

    // The line in hand is already the first point, so it is used before any further line is read.
    bool first = true;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            // The last index changes fastest, so consecutive lines fill neighbouring k entries.
            for (int k = 0; k < size; ++k) {
                if (!first) {
                    line = reader.nextContent();
                    if (!line) {
                        std::printf("Unexpected EOF\n");
                        return nullptr;
                    }
                }
                first = false;
                // Floats go straight into the table; on a short line the partly filled table is
                // freed by Lut3dPtr.
                if (lut::scanFloats(line, table->table[i][j][k], 3) < 3)
                    return nullptr;
            }
        }
    }
    return table.release();
}
