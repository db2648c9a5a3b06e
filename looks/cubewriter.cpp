#include "cubewriter.h"

#include "lookpipeline.h"

#include <algorithm>
#include <cmath>

namespace zefa::looks {

namespace {

// Appends v (clamped to 0..1) with exactly six decimals. Faster than printf
// for the 1.9 million values of a build and free of locale settings.
void appendFixed6(std::string &out, double v)
{
    const long micro = std::lround(std::clamp(v, 0.0, 1.0) * 1e6);
    char buf[8];
    buf[0] = static_cast<char>('0' + micro / 1000000);
    buf[1] = '.';
    long frac = micro % 1000000;
    for (int i = 7; i >= 2; --i) {
        buf[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    out.append(buf, sizeof buf);
}

}  // namespace

std::string CubeWriter::text(const LookDescription &look, int size)
{
    const std::string id = std::to_string(look.category) + "/" + std::to_string(look.look);
    std::string out;
    out.reserve(static_cast<size_t>(size) * size * size * 27 + 512);
    out += "TITLE \"ZEFA " + id + " " + look.name + "\"\n";
    out += "LUT_3D_SIZE " + std::to_string(size) + "\n";
    out += "#INPUTGAMMA sRGB\n";
    out += "#IMAGEPROFILE sRGB\n";
    out += "#OUTPUTGAMMA sRGB\n";
    out += "\n";

    const LookPipeline pipeline(look.params);
    const double step = 1.0 / (size - 1);
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const Rgb v = pipeline.apply({r * step, g * step, b * step});
                appendFixed6(out, v[0]);
                out += ' ';
                appendFixed6(out, v[1]);
                out += ' ';
                appendFixed6(out, v[2]);
                out += '\n';
            }
        }
    }

    out += "#\n";
    out += "# ZEFA look " + id + ": " + look.name + "\n";
    out += "# Maps display-encoded sRGB to display-encoded sRGB; rows run with red fastest.\n";
    out += "#\n";
    return out;
}

}  // namespace zefa::looks
