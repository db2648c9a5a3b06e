#include "colourspace.h"

#include <algorithm>
#include <cmath>

namespace zefa::looks {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix inverse(const Matrix &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                     - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                     + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

Rgb times(const Matrix &m, const Rgb &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The published Oklab matrices, nudged so that greys come out exact: the
// rows of the RGB-to-LMS matrix sum to 1, the lightness row to 1 and the
// two opponent rows to 0. The inverses are computed rather than taken from
// rounded constants, so a round trip returns the colour to double precision.
struct OklabMatrices {
    Matrix toLms;
    Matrix toLab;
    Matrix fromLms;
    Matrix fromLab;

    OklabMatrices()
    {
        toLms = {{{0.4122214708, 0.5363325363, 0.0514459929},
                  {0.2119034982, 0.6806995451, 0.1073969566},
                  {0.0883024619, 0.2817188376, 0.6299787005}}};
        toLab = {{{0.2104542553, 0.7936177850, -0.0040720468},
                  {1.9779984951, -2.4285922050, 0.4505937099},
                  {0.0259040371, 0.7827717662, -0.8086757660}}};
        for (auto &row : toLms) {
            const double sum = row[0] + row[1] + row[2];
            for (double &v : row)
                v /= sum;
        }
        const double lightness = toLab[0][0] + toLab[0][1] + toLab[0][2];
        for (double &v : toLab[0])
            v /= lightness;
        for (int i = 1; i < 3; ++i)
            toLab[i][1] -= toLab[i][0] + toLab[i][1] + toLab[i][2];
        fromLms = inverse(toLms);
        fromLab = inverse(toLab);
    }
};

const OklabMatrices &oklab()
{
    static const OklabMatrices m;
    return m;
}

}  // namespace

double srgbDecode(double e)
{
    const double m = std::fabs(e);
    const double v = m <= 0.04045 ? m / 12.92 : std::pow((m + 0.055) / 1.055, 2.4);
    return e < 0 ? -v : v;
}

double srgbEncode(double l)
{
    const double m = std::fabs(l);
    const double v = m <= 0.0031308 ? m * 12.92 : 1.055 * std::pow(m, 1.0 / 2.4) - 0.055;
    return l < 0 ? -v : v;
}

Rgb srgbDecode(const Rgb &e)
{
    return {srgbDecode(e[0]), srgbDecode(e[1]), srgbDecode(e[2])};
}

Rgb srgbEncode(const Rgb &l)
{
    return {srgbEncode(l[0]), srgbEncode(l[1]), srgbEncode(l[2])};
}

double luminance(const Rgb &c)
{
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

Lab linearToOklab(const Rgb &c)
{
    const Rgb lms = times(oklab().toLms, c);
    const Rgb lab = times(oklab().toLab, {std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2])});
    return {lab[0], lab[1], lab[2]};
}

Rgb oklabToLinear(const Lab &lab)
{
    const Rgb root = times(oklab().fromLab, {lab.L, lab.a, lab.b});
    return times(oklab().fromLms, {root[0] * root[0] * root[0], root[1] * root[1] * root[1], root[2] * root[2] * root[2]});
}

double chroma(const Lab &lab)
{
    return std::hypot(lab.a, lab.b);
}

double hueDegrees(const Lab &lab)
{
    double h = std::atan2(lab.b, lab.a) * 180.0 / kPi;
    return h < 0 ? h + 360.0 : h;
}

Lab fromLch(double L, double c, double hueDeg)
{
    const double r = hueDeg * kPi / 180.0;
    return {L, c * std::cos(r), c * std::sin(r)};
}

double hueDistance(double fromDeg, double toDeg)
{
    double d = std::fmod(toDeg - fromDeg, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

bool inGamut(const Rgb &c, double ceiling)
{
    constexpr double eps = 1e-7;
    return std::all_of(c.begin(), c.end(), [&](double v) { return v >= -eps && v <= ceiling + eps; });
}

Rgb gamutMap(const Lab &in, double ceiling, std::optional<LightnessTrade> trade)
{
    Lab lab = in;
    lab.L = std::clamp(lab.L, 0.0, 1.0);
    // The grey of this lightness must fit, or nothing would.
    ceiling = std::clamp(ceiling, lab.L * lab.L * lab.L, 1.0);
    Rgb c = oklabToLinear(lab);
    if (!inGamut(c, ceiling)) {
        // The path from the colour (tau = 2) to a grey (tau = 0): along the
        // line to the anchor grey down to the floor lightness (tau 2 .. 1),
        // then at that lightness to the grey (tau 1 .. 0). Without a trade
        // the whole path keeps the colour's lightness.
        const double L = lab.L;
        const double L0 = trade ? std::clamp(trade->anchor, 0.0, L) : L;
        const double floorL = trade ? std::clamp(trade->floor, 0.0, L) : L;
        const double uFloor = L0 < floorL ? (floorL - L0) / (L - L0) : 0.0;
        auto at = [&](double tau) {
            const double u = tau >= 1.0 ? uFloor + (tau - 1.0) * (1.0 - uFloor) : uFloor;
            const double k = tau >= 1.0 ? u : uFloor * tau;
            return Lab{L0 + u * (L - L0), lab.a * k, lab.b * k};
        };
        auto fits = [&](double tau) { return inGamut(oklabToLinear(at(tau)), ceiling); };
        // Walk from the colour's end to the first point that fits, then
        // bisect between it and the last point outside. Walking from that end
        // finds the crossing nearest to the colour even where the gamut's
        // surface bends inwards, as it does between black and blue.
        constexpr int kSteps = 32;
        double outside = 2.0;
        double inside = 0.0;
        for (int i = 1; i < kSteps; ++i) {
            const double tau = 2.0 * (1.0 - static_cast<double>(i) / kSteps);
            if (fits(tau)) {
                inside = tau;
                break;
            }
            outside = tau;
        }
        for (int i = 0; i < 14; ++i) {
            const double mid = 0.5 * (inside + outside);
            (fits(mid) ? inside : outside) = mid;
        }
        c = oklabToLinear(at(inside));
    }
    for (double &v : c)
        v = std::clamp(v, 0.0, ceiling);
    return c;
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace zefa::looks
