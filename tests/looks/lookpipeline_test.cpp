#include "looks/lookpipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace zefa::looks;

namespace {

double okChroma(const Rgb &srgb)
{
    return chroma(linearToOklab(srgbDecode(srgb)));
}

double okHue(const Rgb &srgb)
{
    return hueDegrees(linearToOklab(srgbDecode(srgb)));
}

void expectBlackAndWhiteKept(const LookPipeline &pipeline)
{
    const Rgb black = pipeline.apply({0, 0, 0});
    const Rgb white = pipeline.apply({1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(black[i], 0.0, 1e-6);
        EXPECT_NEAR(white[i], 1.0, 1e-6);
    }
}

}  // namespace

TEST(LookPipeline, DefaultParametersLeaveEveryColourAsItIs)
{
    const LookPipeline pipeline{LookParams{}};
    for (int r = 0; r <= 10; ++r) {
        for (int g = 0; g <= 10; ++g) {
            for (int b = 0; b <= 10; ++b) {
                const Rgb in{r / 10.0, g / 10.0, b / 10.0};
                const Rgb out = pipeline.apply(in);
                SCOPED_TRACE(testing::Message() << r << " " << g << " " << b);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(out[i], in[i], 1e-6);
            }
        }
    }
}

TEST(LookPipeline, ToneCurveStaysMonotoneAndKeepsTheEndsAtTheLimitsOfEveryControl)
{
    struct Case {
        const char *name;
        LookParams params;
    };
    auto with = [](auto set) {
        LookParams p;
        set(p);
        return p;
    };
    const Case cases[] = {
        {"contrast +1", with([](LookParams &p) { p.contrast = 1.0; })},
        {"contrast -1", with([](LookParams &p) { p.contrast = -1.0; })},
        {"contrast +1 pivot 0.3", with([](LookParams &p) { p.contrast = 1.0; p.pivot = 0.3; })},
        {"shadows +0.33", with([](LookParams &p) { p.shadows = 0.33; })},
        {"shadows -0.06", with([](LookParams &p) { p.shadows = -0.06; })},
        {"highlights +0.06", with([](LookParams &p) { p.highlights = 0.06; })},
        {"highlights -0.33", with([](LookParams &p) { p.highlights = -0.33; })},
        {"black point 0.1", with([](LookParams &p) { p.blackPoint = 0.1; })},
        {"white point 0.9", with([](LookParams &p) { p.whitePoint = 0.9; })},
        {"everything", with([](LookParams &p) {
             p.blackPoint = 0.05; p.whitePoint = 0.95; p.contrast = 0.8; p.shadows = 0.2; p.highlights = -0.2;
         })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LookPipeline pipeline(c.params);
        EXPECT_NEAR(pipeline.toneDisplay(0.0), 0.0, 1e-9);
        EXPECT_NEAR(pipeline.toneDisplay(1.0), 1.0, 1e-9);
        double previous = pipeline.toneDisplay(0.0);
        for (int i = 1; i <= 1000; ++i) {
            const double y = pipeline.toneDisplay(i / 1000.0);
            ASSERT_GE(y, previous - 1e-12) << "at " << i / 1000.0;
            previous = y;
        }
    }
}

TEST(LookPipeline, RefusesControlsThatWouldBendTheToneCurveBackwards)
{
    const std::pair<const char *, void (*)(LookParams &)> cases[] = {
        {"contrast", [](LookParams &p) { p.contrast = 1.2; }},
        {"pivot", [](LookParams &p) { p.pivot = 1.0; }},
        {"shadows", [](LookParams &p) { p.shadows = -0.2; }},
        {"highlights", [](LookParams &p) { p.highlights = 0.2; }},
        {"black and white points", [](LookParams &p) { p.blackPoint = 0.6; p.whitePoint = 0.5; }},
        {"output range", [](LookParams &p) { p.outBlack = 0.9; p.outWhite = 0.1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        LookParams p;
        c.second(p);
        try {
            LookPipeline pipeline(p);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(c.first), std::string::npos) << e.what();
        }
    }
}

TEST(LookPipeline, ExposureBrightensMidtonesAndKeepsBlackAndWhite)
{
    LookParams p;
    p.exposure = 0.6;
    const LookPipeline up(p);
    p.exposure = -0.6;
    const LookPipeline down(p);
    const double mid = 0.5;
    EXPECT_GT(up.apply({mid, mid, mid})[1], mid + 0.05);
    EXPECT_LT(down.apply({mid, mid, mid})[1], mid - 0.05);
    expectBlackAndWhiteKept(up);
    expectBlackAndWhiteKept(down);
}

TEST(LookPipeline, UntonedMonochromeGivesExactlyEqualChannels)
{
    LookParams p;
    p.monochrome = true;
    p.filter = {0.5, 0.45, 0.05};
    p.contrast = 0.4;
    const LookPipeline pipeline(p);
    for (int r = 0; r <= 8; ++r) {
        for (int g = 0; g <= 8; ++g) {
            for (int b = 0; b <= 8; ++b) {
                const Rgb out = pipeline.apply({r / 8.0, g / 8.0, b / 8.0});
                EXPECT_EQ(out[0], out[1]);
                EXPECT_EQ(out[1], out[2]);
            }
        }
    }
    // A red filter renders red lighter than blue of the same display value.
    EXPECT_GT(pipeline.apply({0.8, 0.2, 0.2})[0], pipeline.apply({0.2, 0.2, 0.8})[0]);
}

TEST(LookPipeline, TonedMonochromeHoldsOneHueAndNeutralEnds)
{
    LookParams p;
    p.monochrome = true;
    p.toning = {65.0, 0.05};
    const LookPipeline pipeline(p);
    for (double v : {0.15, 0.3, 0.5, 0.7, 0.85}) {
        SCOPED_TRACE(v);
        const Rgb out = pipeline.apply({v, v * 0.8, v * 0.6});
        EXPECT_GT(okChroma(out), 0.01);
        EXPECT_NEAR(hueDistance(65.0, okHue(out)), 0.0, 2.0);
    }
    expectBlackAndWhiteKept(pipeline);
}

TEST(LookPipeline, HueBandMovesOnlyItsOwnColoursAndNeverGreys)
{
    LookParams p;
    p.bands.push_back({255.0, 45.0, 0.5, 0.0, 0.0});  // more blue
    const LookPipeline pipeline(p);
    const Rgb sky{110 / 255.0, 155 / 255.0, 210 / 255.0};
    const Rgb grass{110 / 255.0, 150 / 255.0, 60 / 255.0};
    const Rgb grey{0.5, 0.5, 0.5};
    EXPECT_GT(okChroma(pipeline.apply(sky)), okChroma(sky) * 1.2);
    EXPECT_NEAR(okChroma(pipeline.apply(grass)), okChroma(grass), 1e-6);
    const Rgb g = pipeline.apply(grey);
    EXPECT_NEAR(g[0], 0.5, 1e-6);
    EXPECT_NEAR(g[2], 0.5, 1e-6);
}

TEST(LookPipeline, VibranceSparesSkinAndVividColours)
{
    LookParams p;
    p.vibrance = 0.5;
    const LookPipeline pipeline(p);
    const Rgb skin{198 / 255.0, 145 / 255.0, 115 / 255.0};
    const Rgb mutedSky{150 / 255.0, 165 / 255.0, 190 / 255.0};
    const Rgb vividRed{0.9, 0.1, 0.1};
    const double skinGain = okChroma(pipeline.apply(skin)) / okChroma(skin);
    const double skyGain = okChroma(pipeline.apply(mutedSky)) / okChroma(mutedSky);
    const double redGain = okChroma(pipeline.apply(vividRed)) / okChroma(vividRed);
    EXPECT_GT(skyGain, 1.3);
    EXPECT_LT(skinGain, 1.0 + (skyGain - 1.0) * 0.6);
    EXPECT_LT(redGain, 1.05);
}

TEST(LookPipeline, SplitToningColoursShadowsAndHighlightsButNotTheEnds)
{
    LookParams p;
    p.shadowTint = {200.0, 0.05};     // teal
    p.highlightTint = {55.0, 0.04};   // orange
    const LookPipeline pipeline(p);
    const Rgb shadow = pipeline.apply({0.2, 0.2, 0.2});
    const Rgb light = pipeline.apply({0.8, 0.8, 0.8});
    EXPECT_GT(shadow[2], shadow[0]);
    EXPECT_GT(light[0], light[2]);
    expectBlackAndWhiteKept(pipeline);
}

TEST(LookPipeline, WhiteBalanceWarmsAndCoolsAroundAConstantGrey)
{
    LookParams p;
    p.temperature = 0.5;
    const LookPipeline warm(p);
    p.temperature = -0.5;
    const LookPipeline cool(p);
    const Rgb w = warm.apply({0.5, 0.5, 0.5});
    const Rgb c = cool.apply({0.5, 0.5, 0.5});
    EXPECT_GT(w[0], w[2] + 0.025);
    EXPECT_GT(c[2], c[0] + 0.025);
    auto y = [](const Rgb &e) { return luminance(srgbDecode(e)); };
    EXPECT_NEAR(y(w), y({0.5, 0.5, 0.5}), 0.01);
    EXPECT_NEAR(y(c), y({0.5, 0.5, 0.5}), 0.01);
}

TEST(LookPipeline, PortraitCareKeepsBrightSkinBelowFullScaleAndSkinColoursUntinted)
{
    LookParams p;
    p.exposure = 0.8;
    const LookPipeline plain(p);
    p.highlightHeadroom = 0.02;
    const LookPipeline careful(p);
    const Rgb brightSkin{250 / 255.0, 222 / 255.0, 205 / 255.0};
    EXPECT_GE(plain.apply(brightSkin)[0], 1.0 - 1e-4);
    EXPECT_LE(careful.apply(brightSkin)[0], 0.98 + 1e-4);
    expectBlackAndWhiteKept(careful);

    LookParams t;
    t.shadowTint = {275.0, 0.05};
    const LookPipeline tinted(t);
    t.skinProtection = 1.0;
    const LookPipeline spared(t);
    const Rgb deepSkin{120 / 255.0, 80 / 255.0, 60 / 255.0};
    const Rgb grey{0.25, 0.25, 0.25};
    EXPECT_GT(std::fabs(hueDistance(okHue(deepSkin), okHue(tinted.apply(deepSkin)))), 20.0);
    EXPECT_LT(std::fabs(hueDistance(okHue(deepSkin), okHue(spared.apply(deepSkin)))), 3.0);
    const Rgb g1 = tinted.apply(grey);
    const Rgb g2 = spared.apply(grey);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(g1[i], g2[i], 1e-9);
}
