#include "looktable.h"

#include <stdexcept>
#include <utility>

namespace zefa::looks {

namespace {

// Oklab hue angles (degrees) the table speaks in.
constexpr double kRed = 29;
constexpr double kOrange = 55;
constexpr double kAmber = 70;
constexpr double kYellow = 100;
constexpr double kGreen = 140;
constexpr double kTeal = 200;
constexpr double kCyan = 215;
constexpr double kBlue = 255;
constexpr double kViolet = 300;
constexpr double kMagenta = 340;

// Builds one table row with named setters, so each look reads like the
// settings a photographer would note down.
class Look
{
public:
    Look(int category, int look, const char *name)
    {
        m_d.category = category;
        m_d.look = look;
        m_d.name = name;
    }

    Look &temperature(double t) { m_d.params.temperature = t; return *this; }
    Look &tint(double m) { m_d.params.tint = m; return *this; }
    Look &mixer(Rgb red, Rgb green, Rgb blue) { m_d.params.mixer = {red, green, blue}; return *this; }
    Look &exposure(double ev) { m_d.params.exposure = ev; return *this; }
    Look &levels(double black, double white) { m_d.params.blackPoint = black; m_d.params.whitePoint = white; return *this; }
    Look &contrast(double c, double pivot = 0.45) { m_d.params.contrast = c; m_d.params.pivot = pivot; return *this; }
    Look &shadows(double s) { m_d.params.shadows = s; return *this; }
    Look &highlights(double h) { m_d.params.highlights = h; return *this; }
    Look &curve(std::vector<std::pair<double, double>> points) { m_d.params.curve = MonotoneCurve(std::move(points)); return *this; }
    Look &output(double black, double white) { m_d.params.outBlack = black; m_d.params.outWhite = white; return *this; }
    Look &chromaFollowsTone(double k) { m_d.params.chromaFollowsTone = k; return *this; }
    Look &saturation(double s) { m_d.params.saturation = s; return *this; }
    Look &vibrance(double v) { m_d.params.vibrance = v; return *this; }
    Look &band(double hue, double width, double chroma, double lightness = 0, double hueShift = 0)
    {
        m_d.params.bands.push_back({hue, width, chroma, lightness, hueShift});
        return *this;
    }
    Look &shadowTint(double hue, double amount) { m_d.params.shadowTint = {hue, amount}; return *this; }
    Look &midTint(double hue, double amount) { m_d.params.midTint = {hue, amount}; return *this; }
    Look &highlightTint(double hue, double amount) { m_d.params.highlightTint = {hue, amount}; return *this; }
    Look &channelCurves(std::vector<std::pair<double, double>> red, std::vector<std::pair<double, double>> green,
                        std::vector<std::pair<double, double>> blue)
    {
        m_d.params.redCurve = MonotoneCurve(std::move(red));
        m_d.params.greenCurve = MonotoneCurve(std::move(green));
        m_d.params.blueCurve = MonotoneCurve(std::move(blue));
        return *this;
    }
    // Portraits: bright skin stays below full scale and keeps its colour
    // under split toning.
    Look &portrait() { m_d.params.highlightHeadroom = 0.02; m_d.params.skinProtection = 0.7; return *this; }
    Look &mono(double r, double g, double b) { m_d.params.monochrome = true; m_d.params.filter = {r, g, b}; return *this; }
    Look &toning(double hue, double amount) { m_d.params.toning = {hue, amount}; return *this; }

    operator LookDescription() const { return m_d; }

private:
    LookDescription m_d;
};

std::vector<LookDescription> buildTable()
{
    return {
        // 0 自然景观: nature and landscape
        Look(0, 0, "Brighter").exposure(0.6),
        Look(0, 1, "Darker").exposure(-0.55),
        Look(0, 2, "More contrast").contrast(0.6).saturation(0.06),
        Look(0, 3, "Less contrast").contrast(-0.5).shadows(0.04).highlights(-0.04),
        Look(0, 4, "Dehaze").exposure(0.12).levels(0.07, 1.0).contrast(0.3).saturation(0.18).temperature(0.06).highlights(-0.05),
        Look(0, 5, "Low key").exposure(-0.8).contrast(0.35, 0.5).highlights(0.05).saturation(-0.05),
        Look(0, 6, "High key").exposure(0.9).contrast(-0.3).shadows(0.08).saturation(-0.12),
        Look(0, 7, "Grey tones").saturation(-0.55).contrast(-0.3).output(0.05, 0.93),
        Look(0, 8, "Vivid").saturation(0.3).vibrance(0.25).contrast(0.12),
        Look(0, 9, "Less saturation").saturation(-0.45),
        Look(0, 10, "Cool").temperature(-0.45).tint(0.05),
        Look(0, 11, "Warm").temperature(0.45).tint(0.08),
        Look(0, 12, "Cool shadows, warm highlights").shadowTint(kBlue, 0.032).highlightTint(kAmber, 0.04).contrast(0.1),
        Look(0, 13, "Teal and orange")
            .shadowTint(kTeal, 0.035).highlightTint(kOrange, 0.03).contrast(0.15)
            .band(kGreen, 45, -0.15, 0, 20).band(kBlue, 45, 0, 0, -25).band(kOrange, 40, 0.15, 0, 5),
        Look(0, 14, "More reds and yellows").band(kRed, 40, 0.45).band(kAmber, 45, 0.4).band(kYellow, 35, 0.35),
        Look(0, 15, "Fewer reds and yellows").band(kRed, 40, -0.5).band(kAmber, 45, -0.5).band(kYellow, 35, -0.45),
        Look(0, 16, "More blue").band(kBlue, 45, 0.6, -0.03).band(kCyan, 30, 0.2),
        Look(0, 17, "Less blue").band(kBlue, 45, -0.55).band(kCyan, 30, -0.3),
        Look(0, 18, "More green").band(kGreen, 35, 0.5, -0.02),
        Look(0, 19, "Less green").band(kGreen, 35, -0.55),

        // 1 纪实人文: documentary and people
        Look(1, 0, "Brighter").exposure(0.55),
        Look(1, 1, "Darker").exposure(-0.5),
        Look(1, 2, "High key, soft colour").exposure(0.7).saturation(-0.35).contrast(-0.2).shadows(0.06),
        Look(1, 3, "Low key, soft colour").exposure(-0.7).saturation(-0.35).contrast(0.1),
        Look(1, 4, "More contrast").contrast(0.6),
        Look(1, 5, "Less contrast").contrast(-0.5),
        Look(1, 6, "Open shadows").shadows(0.14),
        Look(1, 7, "Recover highlights").highlights(-0.14),
        Look(1, 8, "Elegant yellow").temperature(0.35).midTint(85, 0.025).saturation(-0.15).output(0.03, 1.0),
        Look(1, 9, "Crisp and vivid").contrast(0.35).saturation(0.25).vibrance(0.1),
        Look(1, 10, "Cinematic")
            .shadowTint(kCyan, 0.028).highlightTint(kOrange, 0.02).contrast(0.25).output(0.025, 0.97)
            .saturation(-0.1).highlights(-0.08),
        Look(1, 11, "Rich").saturation(0.3).exposure(-0.35).contrast(0.2).band(kOrange, 60, 0.1, -0.03),
        Look(1, 12, "Ink blue").temperature(-0.3).saturation(-0.3).shadowTint(250, 0.045).contrast(0.15).exposure(-0.2),
        Look(1, 13, "Blue tone").temperature(-0.5).midTint(kBlue, 0.03),
        Look(1, 14, "Ink teal").shadowTint(kTeal, 0.045).midTint(195, 0.015).saturation(-0.35).temperature(-0.15).tint(-0.1).contrast(0.1),
        Look(1, 15, "Classic").contrast(0.3).temperature(0.3).saturation(-0.05).output(0.015, 1.0),
        Look(1, 16, "Nostalgic").temperature(0.35).saturation(-0.35).output(0.06, 0.95).highlightTint(kAmber, 0.02),
        Look(1, 17, "Faded").output(0.1, 0.97).contrast(-0.25).saturation(-0.3).shadowTint(kBlue, 0.015),
        Look(1, 18, "Film")
            .contrast(0.15).output(0.03, 1.0).saturation(-0.05).band(kGreen, 40, 0, 0, -15)
            .channelCurves({{0, 0.0}, {0.5, 0.52}, {1, 1}}, {{0, 0.02}, {0.5, 0.5}, {1, 0.98}}, {{0, 0.06}, {0.5, 0.48}, {1, 0.92}}),
        Look(1, 19, "Bright and lively").exposure(0.4).vibrance(0.35).saturation(0.1).contrast(0.05),

        // 2 写真人像: portrait
        Look(2, 0, "Brighter").portrait().exposure(0.5),
        Look(2, 1, "Darker").portrait().exposure(-0.45),
        Look(2, 2, "High key, soft colour").portrait().exposure(0.65).saturation(-0.3).contrast(-0.2).shadows(0.06),
        Look(2, 3, "Low key, soft colour").portrait().exposure(-0.65).saturation(-0.3).contrast(0.1),
        Look(2, 4, "More contrast").portrait().contrast(0.5),
        Look(2, 5, "Less contrast").portrait().contrast(-0.5),
        Look(2, 6, "Open shadows").portrait().shadows(0.13),
        Look(2, 7, "Recover highlights").portrait().highlights(-0.15),
        Look(2, 8, "Classic film").portrait()
            .output(0.035, 0.98).contrast(0.1).saturation(-0.1).temperature(0.1)
            .channelCurves({{0, 0.01}, {0.5, 0.52}, {1, 1}}, {{0, 0.01}, {0.5, 0.5}, {1, 0.99}}, {{0, 0.05}, {0.5, 0.48}, {1, 0.94}}),
        Look(2, 9, "Cinematic").portrait().shadowTint(220, 0.025).highlightTint(kOrange, 0.025).contrast(0.15).band(kOrange, 40, 0.05, 0, 5),
        Look(2, 10, "Western").portrait().temperature(0.15).contrast(0.2).saturation(-0.1).shadowTint(190, 0.025).output(0.04, 1.0),
        Look(2, 11, "Nostalgic").portrait().temperature(0.35).midTint(kAmber, 0.02).saturation(-0.3).output(0.05, 0.96).shadowTint(kGreen, 0.01),
        Look(2, 12, "Wheat").portrait().band(kOrange, 35, 0.1, -0.03, 8).temperature(0.3).saturation(0.05).exposure(-0.4),
        Look(2, 13, "Fresh").portrait().exposure(0.45).temperature(-0.15).tint(-0.05).saturation(-0.15).band(kGreen, 40, 0.2).contrast(-0.3),
        Look(2, 14, "Fashion").portrait().contrast(0.3).saturation(-0.3).temperature(-0.1),
        Look(2, 15, "Retro").portrait()
            .output(0.05, 0.97).saturation(-0.2)
            .channelCurves({{0, 0.02}, {0.5, 0.53}, {1, 0.98}}, {{0, 0.02}, {0.5, 0.5}, {1, 0.97}}, {{0, 0.1}, {0.5, 0.45}, {1, 0.85}}),
        Look(2, 16, "Street").portrait().shadowTint(275, 0.035).highlightTint(50, 0.03).contrast(0.25).band(kGreen, 50, -0.4),
        Look(2, 17, "Dreamy").portrait().exposure(0.45).contrast(-0.3).highlightTint(330, 0.03).shadows(0.1).saturation(-0.1),
        Look(2, 18, "Creative").portrait().band(kGreen, 50, 0, 0, 60).band(kBlue, 40, 0, 0, 35).shadowTint(kCyan, 0.03).highlightTint(kMagenta, 0.02),
        Look(2, 19, "Artistic").portrait().saturation(-0.45).shadowTint(120, 0.03).highlightTint(80, 0.02).output(0.04, 0.97),

        // 3 黑白影调: black and white
        Look(3, 0, "Brighter").mono(0.25, 0.65, 0.1).exposure(0.6),
        Look(3, 1, "Darker").mono(0.25, 0.65, 0.1).exposure(-0.55),
        Look(3, 2, "Grey tones").mono(0.15, 0.7, 0.15).contrast(-0.2).output(0.13, 0.86),
        Look(3, 3, "Low key").mono(0.5, 0.45, 0.05).exposure(-0.9).contrast(0.35, 0.5),
        Look(3, 4, "More contrast").mono(0.35, 0.6, 0.05).contrast(0.7),
        Look(3, 5, "Less contrast").mono(0.25, 0.65, 0.1).contrast(-0.65),
        Look(3, 6, "Open shadows").mono(0.25, 0.65, 0.1).shadows(0.14),
        Look(3, 7, "Recover highlights").mono(0.25, 0.65, 0.1).highlights(-0.14),
        Look(3, 8, "Clear").mono(0.3, 0.55, 0.15).exposure(0.3).contrast(0.35).levels(0.04, 0.96),
        Look(3, 9, "Shadow detail").mono(0.1, 0.8, 0.1).curve({{0, 0}, {0.05, 0.035}, {0.15, 0.2}, {0.3, 0.38}, {0.55, 0.58}, {1, 1}}),
        Look(3, 10, "Highlight detail").mono(0.2, 0.55, 0.25).contrast(0.2, 0.35).curve({{0, 0}, {0.5, 0.49}, {0.7, 0.64}, {0.9, 0.83}, {0.97, 0.935}, {1, 0.98}}),
        Look(3, 11, "Brown-grey").mono(0.3, 0.6, 0.1).toning(60, 0.025).contrast(0.1),
        Look(3, 12, "Sepia").mono(0.3, 0.6, 0.1).toning(65, 0.06),
        Look(3, 13, "Taupe").mono(0.3, 0.6, 0.1).toning(50, 0.018).contrast(-0.2).output(0.04, 0.95),
        Look(3, 14, "Ochre").mono(0.3, 0.6, 0.1).toning(85, 0.06),
        Look(3, 15, "Grey-cyan").mono(0.2, 0.6, 0.2).toning(210, 0.03).contrast(-0.1),
        Look(3, 16, "Ink blue").mono(0.2, 0.6, 0.2).toning(265, 0.035).contrast(0.3),
        Look(3, 17, "Blue landscape").mono(0.5, 0.45, 0.05).toning(240, 0.05),
        Look(3, 18, "Dark blue").mono(0.25, 0.65, 0.1).toning(250, 0.05).exposure(-1.2).contrast(0.15, 0.5),
        Look(3, 19, "Nostalgic").mono(0.3, 0.6, 0.1).toning(72, 0.035).output(0.07, 0.94).contrast(-0.15),

        // 4 航拍风光: aerial landscape
        Look(4, 0, "Brighter").exposure(0.6),
        Look(4, 1, "Darker").exposure(-0.55),
        Look(4, 2, "High key, soft colour").exposure(0.7).saturation(-0.35).contrast(-0.2).shadows(0.06),
        Look(4, 3, "Low key, soft colour").exposure(-0.7).saturation(-0.35).contrast(0.1),
        Look(4, 4, "More contrast").contrast(0.55).levels(0.02, 1.0).saturation(0.05),
        Look(4, 5, "Less contrast").contrast(-0.5),
        Look(4, 6, "Open shadows").shadows(0.14),
        Look(4, 7, "Recover highlights").highlights(-0.14),
        Look(4, 8, "Blue tone").temperature(-0.4).band(kBlue, 45, 0.2).midTint(kBlue, 0.02),
        Look(4, 9, "Cyan tone").midTint(kTeal, 0.028).band(kGreen, 45, 0, 0, 15).band(kBlue, 40, 0, 0, -20),
        Look(4, 10, "Warm red").temperature(0.35).tint(0.15).midTint(kRed, 0.02).band(kRed, 40, 0.2),
        Look(4, 11, "Cool and warm").shadowTint(kBlue, 0.045).highlightTint(kAmber, 0.045),
        Look(4, 12, "Vivid").saturation(0.3).vibrance(0.25).contrast(0.1),
        Look(4, 13, "Less saturation").saturation(-0.45),
        Look(4, 14, "More blue").band(kBlue, 45, 0.6, -0.03).band(kCyan, 30, 0.2),
        Look(4, 15, "Less blue").band(kBlue, 45, -0.55).band(kCyan, 30, -0.3),
        Look(4, 16, "More green").band(kGreen, 35, 0.5, -0.02),
        Look(4, 17, "Less green").band(kGreen, 35, -0.55),
        Look(4, 18, "More reds and yellows").band(kRed, 40, 0.45).band(kAmber, 45, 0.4).band(kYellow, 35, 0.35),
        Look(4, 19, "Fewer reds and yellows").band(kRed, 40, -0.5).band(kAmber, 45, -0.5).band(kYellow, 35, -0.45),

        // 5 动物鸟类: animals and birds
        Look(5, 0, "Brighter").exposure(0.6),
        Look(5, 1, "Darker").exposure(-0.55),
        Look(5, 2, "High key, soft colour").exposure(0.7).saturation(-0.35).contrast(-0.2).shadows(0.06),
        Look(5, 3, "Low key, soft colour").exposure(-0.7).saturation(-0.35).contrast(0.1),
        Look(5, 4, "More contrast").contrast(0.6),
        Look(5, 5, "Less contrast").contrast(-0.5),
        Look(5, 6, "Open shadows").shadows(0.14),
        Look(5, 7, "Recover highlights").highlights(-0.14),
        Look(5, 8, "Blue tone").temperature(-0.45).midTint(kBlue, 0.02),
        Look(5, 9, "Cyan tone").midTint(kTeal, 0.03).shadowTint(kTeal, 0.02),
        Look(5, 10, "Warm").temperature(0.45).tint(0.05),
        Look(5, 11, "Natural saturation").vibrance(0.45),
        Look(5, 12, "Vivid").saturation(0.3).vibrance(0.2).contrast(0.12),
        Look(5, 13, "Less saturation").saturation(-0.45),
        Look(5, 14, "More blue").band(kBlue, 45, 0.6, -0.03).band(kCyan, 30, 0.2),
        Look(5, 15, "Less blue").band(kBlue, 45, -0.55).band(kCyan, 30, -0.3),
        Look(5, 16, "More green").band(kGreen, 35, 0.5, -0.02),
        Look(5, 17, "Less green").band(kGreen, 35, -0.55),
        Look(5, 18, "More reds and yellows").band(kRed, 40, 0.45).band(kAmber, 45, 0.4).band(kYellow, 35, 0.35),
        Look(5, 19, "Fewer reds and yellows").band(kRed, 40, -0.5).band(kAmber, 45, -0.5).band(kYellow, 35, -0.45),
    };
}

}  // namespace

const std::vector<LookDescription> &lookTable()
{
    static const std::vector<LookDescription> table = buildTable();
    return table;
}

const LookDescription &lookAt(int category, int look)
{
    if (category < 0 || category >= kCategoryCount || look < 0 || look >= kLooksPerCategory)
        throw std::out_of_range("no look " + std::to_string(look) + " in category " + std::to_string(category));
    return lookTable().at(static_cast<size_t>(category * kLooksPerCategory + look));
}

}  // namespace zefa::looks
