#include "lut/lutreaders.h"

#include "lut/linereader.h"
#include "lut/lut3d.h"
#include "lut/numberreader.h"

#include <cstdio>

namespace {

// Every .3dl table has 17 points per axis; nothing in the file says so.
constexpr int kSize = 17;
// Integers are 12-bit with 4096, not 4095, as full scale.
constexpr float kScale = 1.0f / 4096.0f;

} // namespace

Lut3d *readLut3dl(const char *path)
{
    lut::LineReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    Lut3dPtr table(newLut3d());
    if (!table)
        return nullptr;
    table->size = kSize;

    // The first line that is neither blank nor comment is the header, and is
    // discarded whatever it holds.
    if (!reader.nextContent()) {
        std::printf("Unexpected EOF\n");
        return nullptr;
    }
    for (int i = 0; i < kSize; ++i) {
        for (int j = 0; j < kSize; ++j) {
            for (int k = 0; k < kSize; ++k) {
                const char *line = reader.nextContent();
                if (!line) {
                    std::printf("Unexpected EOF\n");
                    return nullptr;
                }
                int value[3];
                if (lut::scanInts(line, value, 3) < 3)
                    return nullptr;
                float *point = table->table[i][j][k];
                for (int c = 0; c < 3; ++c)
                    point[c] = static_cast<float>(value[c]) * kScale;
            }
        }
    }
    return table.release();
}
