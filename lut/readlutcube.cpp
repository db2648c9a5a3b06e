/*
 * Reads a .cube file: it skips to the size line, then reads n³ points with red changing fastest.
 * DOMAIN lines met among the points change the scale of the points that follow them.
 */
#include "lut/lutreaders.h"

#include "lut/linereader.h"
#include "lut/lut3d.h"
#include "lut/numberreader.h"
#include "lut/tablesize.h"

#include <cstdio>

Lut3d *readLutCube(const char *path)
{
    lut::LineReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    // The defaults give a scale of 1 per channel, so without DOMAIN lines the points are stored as
    // read.
    float domainMin[3] = {0.0f, 0.0f, 0.0f};
    float domainMax[3] = {1.0f, 1.0f, 1.0f};

    // Everything before the size line is skipped unread, DOMAIN lines too.
    const char *line = reader.next();
    while (line && !lut::LineReader::startsWith(line, "LUT_3D_SIZE "))
        line = reader.next();
    if (!line)
        return nullptr;
    // Skips the 12 characters of "LUT_3D_SIZE "; readTableSize() has already printed its message
    // when it returns 0.
    const int n = lut::readTableSize(line + 12);
    if (n == 0)
        return nullptr;
    Lut3dPtr table(newLut3d());
    if (!table)
        return nullptr;
    table->size = n;

    // Blue is the outer loop and red the inner, and the point is stored at [r][g][b], so file
    // order is red fastest.
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                float value[3];
                for (;;) {
                    line = reader.next();
                    if (!line) {
                        std::printf("Unexpected EOF\n");
                        return nullptr;
                    }
                    if (lut::LineReader::startsWith(line, "DOMAIN_")) {
                        float *target = nullptr;
                        // Past "DOMAIN_"; an unknown suffix fails the whole read, and the floats
                        // start after the 11 characters of "DOMAIN_MIN " or "DOMAIN_MAX ".
                        if (lut::LineReader::startsWith(line + 7, "MIN "))
                            target = domainMin;
                        else if (lut::LineReader::startsWith(line + 7, "MAX "))
                            target = domainMax;
                        else
                            return nullptr;
                        // Components that do not parse keep their value.
                        lut::scanFloats(line + 11, target, 3);
                        continue;
                    }
                    if (lut::LineReader::isBlankOrComment(line))
                        continue;
                    // Any other line, keyword or not, must hold three floats or the read fails
                    // silently.
                    if (lut::scanFloats(line, value, 3) < 3)
                        return nullptr;
                    break;
                }
                // With DOMAIN_MIN 0.5 0.5 0.5 and DOMAIN_MAX 2 2 2 in force, a value of 0.5 is
                // stored as 0.5 × (2 − 0.5) = 0.75.
                float *point = table->table[r][g][b];
                for (int c = 0; c < 3; ++c)
                    point[c] = value[c] * (domainMax[c] - domainMin[c]);
            }
        }
    }
    return table.release();
}
