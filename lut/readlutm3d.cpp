#include "lut/lutreaders.h"

#include "lut/linereader.h"
#include "lut/lut3d.h"
#include "lut/numberreader.h"

#include <cstdio>

namespace {

// The most points "in" and "out" may declare: 64³.
constexpr long kMaxPoints = 262144;

// Reads the three order letters of a "values" line: at each position, after
// blanks, "r", "g" or "b" picks the input value 0, 1 or 2; any other word
// leaves the position as it is.
void readOrder(const char *p, int order[3])
{
    for (int position = 0; position < 3; ++position) {
        while (lut::isSpaceC(*p))
            ++p;
        if (*p == 'r')
            order[position] = 0;
        else if (*p == 'g')
            order[position] = 1;
        else if (*p == 'b')
            order[position] = 2;
        while (*p != '\0' && !lut::isSpaceC(*p))
            ++p;
    }
}

} // namespace

Lut3d *readLutM3d(const char *path)
{
    lut::LineReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    long in = -1;
    long out = -1;
    int order[3] = {0, 1, 2};

    const char *line = reader.next();
    if (!line) {
        std::printf("in and out must be defined\n");
        return nullptr;
    }
    // "in" is tested first, so any line starting with those letters sets it.
    while (line) {
        if (lut::LineReader::startsWith(line, "in")) {
            in = lut::readLong(line + 2);
        } else if (lut::LineReader::startsWith(line, "out")) {
            out = lut::readLong(line + 3);
        } else if (lut::LineReader::startsWith(line, "values")) {
            readOrder(line + 6, order);
            break;
        }
        line = reader.next();
    }
    if (in == -1 || out == -1) {
        std::printf("in and out must be defined\n");
        return nullptr;
    }
    if (in < 2 || out < 2 || in > kMaxPoints || out > kMaxPoints) {
        // The values are longs here, so a value beyond int shows as written.
        std::printf("invalid in (%ld) or out (%ld)\n", in, out);
        return nullptr;
    }
    int size = 2;
    while (long(size) * size * size < in)
        ++size;
    const float scale = 1.0f / static_cast<float>(out - 1);

    Lut3dPtr table(newLut3d());
    if (!table)
        return nullptr;
    table->size = size;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            for (int k = 0; k < size; ++k) {
                // Blank and comment lines are not skipped among the values.
                line = reader.next();
                if (!line) {
                    std::printf("Unexpected EOF\n");
                    return nullptr;
                }
                float value[3];
                if (lut::scanFloats(line, value, 3) < 3)
                    return nullptr;
                float *point = table->table[i][j][k];
                for (int c = 0; c < 3; ++c)
                    point[c] = value[order[c]] * scale;
            }
        }
    }
    return table.release();
}
