#include "lutoracle.h"

#include "lut/lut3d.h"

namespace oracle {

namespace {

struct Corner {
    const float *v;
};

float mix(float w0, float a, float w1, float b, float w2, float c, float w3, float d)
{
    return w0 * a + w1 * b + w2 * c + w3 * d;
}

Rgb mix(float w0, Corner a, float w1, Corner b, float w2, Corner c, float w3, Corner d)
{
    return {mix(w0, a.v[0], w1, b.v[0], w2, c.v[0], w3, d.v[0]),
        mix(w0, a.v[1], w1, b.v[1], w2, c.v[1], w3, d.v[1]),
        mix(w0, a.v[2], w1, b.v[2], w2, c.v[2], w3, d.v[2])};
}

uint8_t toByte(float v)
{
    float f = v * 255.0f;
    if (f != f)
        return 0;
    if (f < 0.0f)
        f = 0.0f;
    if (f > 255.0f)
        f = 255.0f;
    return uint8_t(int(f));
}

} // namespace

Rgb interpolate(const Lut3d &lut, Rgb s)
{
    const int pr = int(s.r), pg = int(s.g), pb = int(s.b);
    const int nr = pr + 1 < lut.size - 1 ? pr + 1 : lut.size - 1;
    const int ng = pg + 1 < lut.size - 1 ? pg + 1 : lut.size - 1;
    const int nb = pb + 1 < lut.size - 1 ? pb + 1 : lut.size - 1;
    const float dr = s.r - float(pr), dg = s.g - float(pg), db = s.b - float(pb);
    const Corner c000{lut.table[pr][pg][pb]}, c100{lut.table[nr][pg][pb]};
    const Corner c010{lut.table[pr][ng][pb]}, c001{lut.table[pr][pg][nb]};
    const Corner c110{lut.table[nr][ng][pb]}, c101{lut.table[nr][pg][nb]};
    const Corner c011{lut.table[pr][ng][nb]}, c111{lut.table[nr][ng][nb]};

    if (dr > dg && dg > db)
        return mix(1 - dr, c000, dr - dg, c100, dg - db, c110, db, c111);
    if (dr > dg && !(dg > db) && dr > db)
        return mix(1 - dr, c000, dr - db, c100, db - dg, c101, dg, c111);
    if (dr > dg && !(dg > db) && !(dr > db))
        return mix(1 - db, c000, db - dr, c001, dr - dg, c101, dg, c111);
    if (!(dr > dg) && db > dg)
        return mix(1 - db, c000, db - dg, c001, dg - dr, c011, dr, c111);
    if (!(dr > dg) && !(db > dg) && db > dr)
        return mix(1 - dg, c000, dg - db, c010, db - dr, c011, dr, c111);
    return mix(1 - dg, c000, dg - dr, c010, dr - db, c110, db, c111);
}

void apply(const Lut3d &lut, const uint8_t *src, uint8_t *dst, int width, int height, int lineSize)
{
    const float scale = float(lut.size - 1) * 0.003921569f;
    const uint8_t *map = lut.channelMap;
    for (int y = 0; y < height; ++y) {
        const uint8_t *s = src + long(y) * lineSize;
        uint8_t *d = dst + long(y) * lineSize;
        for (int x = 0; x < width * lut.step; x += lut.step) {
            const Rgb in = {s[x + map[0]] * scale, s[x + map[1]] * scale, s[x + map[2]] * scale};
            const Rgb v = interpolate(lut, in);
            d[x + map[0]] = toByte(v.r);
            d[x + map[1]] = toByte(v.g);
            d[x + map[2]] = toByte(v.b);
            if (dst != src && lut.step == 4)
                d[x + map[3]] = s[x + map[3]];
        }
    }
}

} // namespace oracle
