#include "lookpipeline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zefa::looks {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Knee width of the soft black and white points, in normalised levels units.
constexpr double kKnee = 0.035;

// How steeply a colour lightened out of the gamut trades the lightening
// back for chroma: its gamut mapping aims at the grey this many times the
// lightening below it.
constexpr double kLiftTrade = 8.0;

// Oklab hue and spread of human skin, spared by vibrance.
constexpr double kSkinHue = 55.0;
constexpr double kSkinWidth = 35.0;

double softMax0(double t)
{
    return 0.5 * (t + std::sqrt(t * t + kKnee * kKnee));
}

// Both soft clips: near 0 below, near 1 above, identity in between.
double softClip01(double t)
{
    return 1.0 - softMax0(1.0 - softMax0(t));
}

// Raised-cosine bump: 1 at distance 0, 0 from `width` on.
double bump(double distance, double width)
{
    const double d = std::fabs(distance) / width;
    return d >= 1.0 ? 0.0 : 0.5 * (1.0 + std::cos(kPi * d));
}

Rgb normalisedRow(const Rgb &row)
{
    const double sum = row[0] + row[1] + row[2];
    return {row[0] / sum, row[1] / sum, row[2] / sum};
}

double dot(const Rgb &a, const Rgb &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

LookPipeline::LookPipeline(LookParams params)
    : m_params(std::move(params))
{
    const LookParams &p = m_params;
    auto require = [](bool ok, const char *what) {
        if (!ok)
            throw std::invalid_argument(std::string("look parameter out of range: ") + what);
    };
    require(p.contrast >= -1.0 && p.contrast <= 1.0, "contrast");
    require(p.pivot > 0.0 && p.pivot < 1.0, "pivot");
    require(p.shadows >= -0.06 && p.shadows <= 0.33, "shadows");
    require(p.highlights >= -0.33 && p.highlights <= 0.06, "highlights");
    require(p.blackPoint >= 0.0 && p.blackPoint < p.whitePoint && p.whitePoint <= 1.0, "black and white points");
    require(p.outBlack < p.outWhite, "output range");

    for (Rgb &row : m_params.mixer)
        row = normalisedRow(row);
    m_params.filter = normalisedRow(m_params.filter);

    // Warming raises red and lowers blue, roughly along the daylight locus;
    // tint trades green against magenta. Normalised so grey keeps its
    // luminance.
    const double t = m_params.temperature;
    const double m = m_params.tint;
    Rgb wb{1.0 + 0.12 * t, 1.0 - 0.02 * t - 0.08 * m, 1.0 - 0.22 * t};
    const double y = luminance(wb);
    m_whiteBalance = {wb[0] / y, wb[1] / y, wb[2] / y};

    const double range = m_params.whitePoint - m_params.blackPoint;
    m_levelsLow = softClip01(-m_params.blackPoint / range);
    m_levelsHigh = softClip01((1.0 - m_params.blackPoint) / range);
}

double LookPipeline::softLevels(double v) const
{
    if (m_params.blackPoint == 0.0 && m_params.whitePoint == 1.0)
        return v;
    const double t = (v - m_params.blackPoint) / (m_params.whitePoint - m_params.blackPoint);
    return (softClip01(t) - m_levelsLow) / (m_levelsHigh - m_levelsLow);
}

double LookPipeline::toneDisplay(double v) const
{
    const LookParams &p = m_params;
    v = softLevels(v);

    if (p.contrast != 0.0) {
        // An S-curve through the pivot: smoothstep in a space warped so the
        // pivot sits at 0.5, blended with the identity by the contrast.
        const double x = std::clamp(v, 0.0, 1.0);
        const double k = std::log(0.5) / std::log(p.pivot);
        const double u = std::pow(x, k);
        const double s = std::pow(u * u * (3.0 - 2.0 * u), 1.0 / k);
        v = v + p.contrast * (s - x);
    }
    if (p.shadows != 0.0 || p.highlights != 0.0) {
        const double x = std::clamp(v, 0.0, 1.0);
        // x(1-x)^5 peaks at x = 1/6; scale so the peak equals the parameter.
        // Mirrored for the highlights. Mid grey moves by a quarter of it.
        const double norm = 1.0 / ((1.0 / 6.0) * std::pow(5.0 / 6.0, 5.0));
        v += p.shadows * norm * x * std::pow(1.0 - x, 5.0);
        v += p.highlights * norm * std::pow(x, 5.0) * (1.0 - x);
    }
    v = p.curve(v);
    return p.outBlack + (p.outWhite - p.outBlack) * v;
}

double LookPipeline::toneLightness(double L) const
{
    double y = std::max(L, 0.0);
    y = y * y * y;
    if (m_params.exposure != 0.0) {
        const double k = std::exp2(m_params.exposure);
        y = k * y / (1.0 + (k - 1.0) * y);
    }
    const double v = toneDisplay(srgbEncode(y));
    return std::cbrt(std::max(srgbDecode(v), 0.0));
}

Lab LookPipeline::adjustColour(const Lab &in) const
{
    const LookParams &p = m_params;
    double C = chroma(in);
    if (C < 1e-9)
        return in;
    double L = in.L;
    double h = hueDegrees(in);
    // Greys and near-greys are left alone by the selective adjustments.
    const double colourWeight = smoothstep(0.005, 0.04, C);

    for (const HueBand &band : p.bands) {
        const double w = bump(hueDistance(band.hue, h), band.width) * colourWeight;
        if (w <= 0.0)
            continue;
        C *= 1.0 + band.chroma * w;
        L += band.lightness * w * smoothstep(0.0, 0.15, L) * (1.0 - smoothstep(0.9, 1.0, L));
        h += band.hueShift * w;
    }
    C *= 1.0 + p.saturation;
    if (p.vibrance != 0.0) {
        const double muted = 1.0 - smoothstep(0.0, 0.22, C);
        const double skin = bump(hueDistance(kSkinHue, h), kSkinWidth);
        C *= 1.0 + p.vibrance * muted * (1.0 - 0.7 * skin);
    }
    return fromLch(L, std::max(C, 0.0), h);
}

Lab LookPipeline::addTints(const Lab &in) const
{
    const LookParams &p = m_params;
    Lab out = in;
    // Weights over the display value, each fading to nothing at pure black
    // and pure white.
    const double v = srgbEncode(std::pow(std::clamp(in.L, 0.0, 1.0), 3.0));
    const double ends = smoothstep(0.0, 0.06, v) * (1.0 - smoothstep(0.94, 1.0, v));
    // Skin keeps its colour where the look asks for it: skin hues at skin
    // chroma get less of the tints.
    const double C = chroma(in);
    const double skin = bump(hueDistance(kSkinHue, hueDegrees(in)), kSkinWidth) * smoothstep(0.01, 0.03, C)
                      * (1.0 - smoothstep(0.1, 0.16, C));
    const double keep = 1.0 - p.skinProtection * skin;
    const double ws = keep * ends * (1.0 - smoothstep(0.1, 0.65, v));
    const double wm = keep * ends * std::pow(std::sin(kPi * v), 2.0);
    const double wh = keep * ends * smoothstep(0.35, 0.9, v);
    const Tint *tints[] = {&p.shadowTint, &p.midTint, &p.highlightTint};
    const double weights[] = {ws, wm, wh};
    for (int i = 0; i < 3; ++i) {
        const Lab t = fromLch(0.0, tints[i]->amount * weights[i], tints[i]->hue);
        out.a += t.a;
        out.b += t.b;
    }
    return out;
}

Rgb LookPipeline::apply(const Rgb &srgb) const
{
    const LookParams &p = m_params;
    const Rgb lin = srgbDecode(srgb);
    Rgb out;

    if (p.monochrome) {
        const double y = std::max(dot(p.filter, lin), 0.0);
        const double L = toneLightness(std::cbrt(y));
        if (p.toning.amount == 0.0) {
            // Untoned: exactly neutral, every channel the same value.
            const double v = std::clamp(srgbEncode(L * L * L), 0.0, 1.0);
            return {v, v, v};
        }
        const double v = srgbEncode(L * L * L);
        const double w = std::pow(std::sin(kPi * std::clamp(v, 0.0, 1.0)), 0.7);
        const Lab toned = fromLch(L, p.toning.amount * w, p.toning.hue);
        out = srgbEncode(gamutMap(toned));
    } else {
        Rgb c{lin[0] * m_whiteBalance[0], lin[1] * m_whiteBalance[1], lin[2] * m_whiteBalance[2]};
        c = {dot(p.mixer[0], c), dot(p.mixer[1], c), dot(p.mixer[2], c)};
        Lab lab = linearToOklab(c);
        const double sourceL = lab.L;

        const double L = toneLightness(lab.L);
        if (lab.L > 1e-6) {
            const double ratio = std::clamp(L / lab.L, 0.6, 1.6);
            const double f = std::pow(ratio, p.chromaFollowsTone);
            lab.a *= f;
            lab.b *= f;
        }
        lab.L = L;
        lab = addTints(adjustColour(lab));
        double ceiling = 1.0;
        if (p.highlightHeadroom > 0.0) {
            // Full headroom up to a near-white lightness, none at white.
            const double h = p.highlightHeadroom * (1.0 - smoothstep(0.95, 1.0, lab.L));
            ceiling = srgbDecode(1.0 - h);
        }
        // A vivid colour lightened past what the gamut holds at its chroma
        // gives back part of the lightening rather than most of its colour:
        // the gamut mapping aims at a grey kLiftTrade times the lightening
        // below it, but goes no darker than the colour was before the look.
        // Colours the look did not lighten lose chroma only.
        const double lift = std::max(lab.L - sourceL, 0.0);
        out = srgbEncode(gamutMap(lab, ceiling, LightnessTrade{lab.L - kLiftTrade * lift, sourceL}));
    }
    out = {p.redCurve(out[0]), p.greenCurve(out[1]), p.blueCurve(out[2])};
    for (double &v : out)
        v = std::clamp(v, 0.0, 1.0);
    return out;
}

}  // namespace zefa::looks
