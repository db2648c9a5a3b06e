#include "lookpromise.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using Kind = ChartReading::Kind;

namespace {

const std::vector<std::string> kGreyScale = {"black",    "grey 20",  "grey 45",  "grey 70",
                                             "grey 100", "grey 128", "grey 160", "grey 190",
                                             "grey 220", "grey 245", "white"};
const std::vector<std::string> kMidGreys = {"grey 45",  "grey 70",  "grey 100", "grey 128",
                                            "grey 160", "grey 190", "grey 220"};

double spread(const ChartReading &r, const std::vector<std::string> &names)
{
    const double mean = r.meanL(names);
    double sum = 0;
    for (const auto &n : names)
        sum += std::pow(r.named(n).L - mean, 2.0);
    return std::sqrt(sum / names.size());
}

double colourChroma(const ChartReading &r)
{
    const auto &chart = zefa::looks::LookChart::patches();
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (chart[i].kind != Kind::Neutral) {
            sum += r.patch(i).chroma;
            ++n;
        }
    }
    return sum / n;
}

int redMinusBlue(const ChartReading &r, const std::string &name)
{
    const cv::Vec3b c = r.named(name).rgb;
    return int(c[0]) - int(c[2]);
}

double hueDelta(double from, double to)
{
    double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return d;
}

class Check
{
public:
    std::ostringstream text;
    bool ok = true;

    // Records a figure and whether it passed.
    void expect(bool pass, const std::string &what, double value)
    {
        text << what << " = " << value << (pass ? "; " : " (not kept); ");
        ok = ok && pass;
    }
};

}  // namespace

const char *promiseName(Promise p)
{
    switch (p) {
    case Promise::Brighter: return "brighter";
    case Promise::Darker: return "darker";
    case Promise::MoreContrast: return "more contrast";
    case Promise::LessContrast: return "less contrast";
    case Promise::DeeperShadows: return "deeper shadows";
    case Promise::LiftsShadows: return "lifts shadows";
    case Promise::LowersHighlights: return "lowers highlights";
    case Promise::MoreSaturated: return "more saturated";
    case Promise::LessSaturated: return "less saturated";
    case Promise::MutedGainMost: return "muted colours gain most";
    case Promise::Warmer: return "warmer";
    case Promise::Cooler: return "cooler";
    case Promise::CoolShadowsWarmHighlights: return "cool shadows, warm highlights";
    case Promise::TealShadows: return "teal shadows";
    case Promise::FadedBlacks: return "faded blacks";
    case Promise::MoreRedYellow: return "more reds and yellows";
    case Promise::LessRedYellow: return "fewer reds and yellows";
    case Promise::MoreBlue: return "more blue";
    case Promise::LessBlue: return "less blue";
    case Promise::MoreGreen: return "more green";
    case Promise::LessGreen: return "less green";
    case Promise::TurnsHues: return "turns hues";
    case Promise::KeepsVividColours: return "keeps vivid colours";
    case Promise::NeutralGreys: return "neutral greys";
    case Promise::Untoned: return "untoned monochrome";
    case Promise::Toned: return "toned monochrome";
    case Promise::WarmTone: return "warm tone";
    case Promise::CoolTone: return "cool tone";
    }
    return "?";
}

PromiseResult checkPromise(Promise p, const ChartReading &before, const ChartReading &after, double amount)
{
    Check c;
    // The amount the promise needs: the row's, else the least that shows.
    const auto least = [amount](double fallback) { return amount > 0 ? amount : fallback; };
    const double dGrey = after.meanL(kGreyScale) - before.meanL(kGreyScale);
    const double dSpread = spread(after, kMidGreys) - spread(before, kMidGreys);
    const double dChroma = colourChroma(after) - colourChroma(before);
    const double dRatio = after.redBlueRatio() - before.redBlueRatio();
    auto dKind = [&](Kind k) { return after.meanChroma(k) - before.meanChroma(k); };
    auto dL = [&](const std::vector<std::string> &names) { return after.meanL(names) - before.meanL(names); };

    switch (p) {
    case Promise::Brighter:
        c.expect(dGrey >= least(2.5), "grey-scale L* change", dGrey);
        break;
    case Promise::Darker:
        c.expect(dGrey <= -least(2.5), "grey-scale L* change", dGrey);
        break;
    case Promise::MoreContrast:
        c.expect(dSpread >= least(1.5), "mid-grey L* spread change", dSpread);
        break;
    case Promise::LessContrast:
        c.expect(dSpread <= -least(1.5), "mid-grey L* spread change", dSpread);
        break;
    case Promise::DeeperShadows: {
        const double d = dL({"grey 20", "grey 45"});
        c.expect(d <= -least(2.0), "dark-grey L* change", d);
        break;
    }
    case Promise::LiftsShadows: {
        const double dark = dL({"grey 20", "grey 45", "grey 70"});
        const double light = dL({"grey 220", "grey 245", "white"});
        c.expect(dark >= least(4.0), "dark-grey L* change", dark);
        c.expect(std::fabs(light) <= 2.5, "light-grey L* change", light);
        break;
    }
    case Promise::LowersHighlights: {
        const double light = dL({"grey 190", "grey 220", "grey 245"});
        const double dark = dL({"grey 20", "grey 45"});
        c.expect(light <= -least(2.5), "light-grey L* change", light);
        c.expect(std::fabs(dark) <= 2.0, "dark-grey L* change", dark);
        break;
    }
    case Promise::MoreSaturated:
        c.expect(dChroma >= least(1.5), "colour C* change", dChroma);
        break;
    case Promise::LessSaturated:
        c.expect(dChroma <= -least(4.0), "colour C* change", dChroma);
        break;
    case Promise::MutedGainMost: {
        auto gain = [&](const std::vector<std::string> &names) {
            double a = 0, b = 0;
            for (const auto &n : names) {
                a += after.named(n).chroma;
                b += before.named(n).chroma;
            }
            return a / b;
        };
        const double muted = gain({"haze light", "haze blue", "pale sky", "sand", "earth"});
        const double vivid = gain({"red", "blue", "green", "yellow flower", "magenta"});
        c.expect(muted - vivid >= least(0.05), "muted minus vivid chroma gain", muted - vivid);
        break;
    }
    case Promise::Warmer:
        c.expect(dRatio >= least(0.02), "red/blue ratio change", dRatio);
        break;
    case Promise::Cooler:
        c.expect(dRatio <= -least(0.02), "red/blue ratio change", dRatio);
        break;
    case Promise::CoolShadowsWarmHighlights:
        for (const char *g : {"grey 45", "grey 70"})
            c.expect(redMinusBlue(after, g) <= -least(3), std::string(g) + " red minus blue", redMinusBlue(after, g));
        for (const char *g : {"grey 190", "grey 220"})
            c.expect(redMinusBlue(after, g) >= least(3), std::string(g) + " red minus blue", redMinusBlue(after, g));
        break;
    case Promise::TealShadows:
        for (const char *g : {"grey 45", "grey 70"}) {
            const cv::Vec3b v = after.named(g).rgb;
            const int greenOverRed = int(v[1]) - int(v[0]);
            const int blueOverRed = int(v[2]) - int(v[0]);
            c.expect(greenOverRed >= least(1), std::string(g) + " green minus red", greenOverRed);
            c.expect(blueOverRed >= least(1), std::string(g) + " blue minus red", blueOverRed);
        }
        break;
    case Promise::FadedBlacks: {
        const cv::Vec3b k = after.named("black").rgb;
        const int top = std::max({k[0], k[1], k[2]});
        c.expect(top >= least(5), "black's highest channel", top);
        break;
    }
    case Promise::MoreRedYellow:
    case Promise::LessRedYellow:
    case Promise::MoreBlue:
    case Promise::LessBlue:
    case Promise::MoreGreen:
    case Promise::LessGreen: {
        const bool more = p == Promise::MoreRedYellow || p == Promise::MoreBlue || p == Promise::MoreGreen;
        const Kind target = (p == Promise::MoreRedYellow || p == Promise::LessRedYellow) ? Kind::Warm
                          : (p == Promise::MoreBlue || p == Promise::LessBlue)       ? Kind::Sky
                                                                                     : Kind::Foliage;
        const double d = dKind(target);
        c.expect(more ? d >= least(3.0) : d <= -least(5.0), "target C* change", d);
        const std::vector<Kind> others = target == Kind::Warm ? std::vector<Kind>{Kind::Sky, Kind::Foliage}
                                                              : std::vector<Kind>{Kind::Warm};
        for (Kind k : others)
            c.expect(std::fabs(dKind(k)) <= 1.5, "other colours' C* change", dKind(k));
        break;
    }
    case Promise::TurnsHues: {
        const auto &chart = zefa::looks::LookChart::patches();
        double sum = 0;
        int n = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (chart[i].kind != Kind::Neutral && before.patch(i).chroma > 10 && after.patch(i).chroma > 5) {
                sum += std::fabs(hueDelta(before.patch(i).hue, after.patch(i).hue));
                ++n;
            }
        }
        c.expect(sum / n >= least(8.0), "mean hue turn", sum / n);
        break;
    }
    case Promise::KeepsVividColours: {
        // The brightest, most saturated colours a photo holds: lightening or
        // steepening them must not bleach them. (Full blue sits at the dark
        // end of the gamut, where any change of lightness costs chroma at its
        // hue; it is left out.)
        double worst = 1.0;
        std::string worstName;
        for (const char *name : {"red", "green", "yellow", "cyan full", "magenta full", "autumn orange",
                                 "yellow flower"}) {
            const double kept = after.named(name).chroma / before.named(name).chroma;
            if (kept < worst) {
                worst = kept;
                worstName = name;
            }
        }
        c.expect(worst >= 0.8, "smallest share of C* kept (" + worstName + ")", worst);
        break;
    }
    case Promise::NeutralGreys:
    case Promise::Untoned: {
        int worst = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (p == Promise::NeutralGreys && zefa::looks::LookChart::patches()[i].kind != Kind::Neutral)
                continue;
            const cv::Vec3b v = after.patch(i).rgb;
            worst = std::max({worst, std::abs(int(v[0]) - int(v[1])), std::abs(int(v[1]) - int(v[2]))});
        }
        c.expect(worst <= 1, "largest channel difference", worst);
        break;
    }
    case Promise::Toned: {
        // The hue of every visibly tinted patch, around their circular mean.
        double x = 0, y = 0, maxChroma = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            const auto &q = after.patch(i);
            maxChroma = std::max(maxChroma, q.chroma);
            if (q.chroma >= 3.0) {
                x += std::cos(q.hue * CV_PI / 180.0);
                y += std::sin(q.hue * CV_PI / 180.0);
            }
        }
        const double mean = std::atan2(y, x) * 180.0 / CV_PI;
        double worst = 0;
        int tinted = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after.patch(i).chroma >= 3.0) {
                worst = std::max(worst, std::fabs(hueDelta(mean, after.patch(i).hue)));
                ++tinted;
            }
        }
        c.expect(tinted >= 10, "tinted patches", tinted);
        c.expect(worst <= 15.0, "largest hue deviation", worst);
        c.expect(maxChroma <= 25.0, "largest chroma", maxChroma);
        break;
    }
    case Promise::WarmTone:
        c.expect(redMinusBlue(after, "grey 128") >= least(3), "mid grey red minus blue", redMinusBlue(after, "grey 128"));
        break;
    case Promise::CoolTone:
        c.expect(redMinusBlue(after, "grey 128") <= -least(3), "mid grey red minus blue", redMinusBlue(after, "grey 128"));
        break;
    }
    return {c.ok, c.text.str()};
}
