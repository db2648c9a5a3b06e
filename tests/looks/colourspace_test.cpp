#include "looks/colourspace.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefa::looks;

TEST(ColourSpace, SrgbTransferRoundTripsAndHitsTheEnds)
{
    EXPECT_DOUBLE_EQ(srgbDecode(0.0), 0.0);
    EXPECT_NEAR(srgbDecode(1.0), 1.0, 1e-12);
    EXPECT_NEAR(srgbEncode(1.0), 1.0, 1e-12);
    // Mid grey of the display is about 21.4 % of white in light.
    EXPECT_NEAR(srgbDecode(128.0 / 255.0), 0.2158605, 1e-6);
    for (int i = 0; i <= 255; ++i) {
        SCOPED_TRACE(i);
        const double e = i / 255.0;
        EXPECT_NEAR(srgbEncode(srgbDecode(e)), e, 1e-12);
    }
}

TEST(ColourSpace, GreysHaveNoChromaAndLightnessIsTheCubeRootOfLuminance)
{
    for (double y : {0.0, 0.01, 0.18, 0.5, 1.0}) {
        SCOPED_TRACE(y);
        const Lab lab = linearToOklab({y, y, y});
        EXPECT_NEAR(lab.L, std::cbrt(y), 1e-9);
        EXPECT_NEAR(lab.a, 0.0, 1e-9);
        EXPECT_NEAR(lab.b, 0.0, 1e-9);
    }
}

TEST(ColourSpace, OklabRoundTripsAndPlacesHuesWhereTheTableExpectsThem)
{
    struct Case {
        const char *name;
        Rgb srgb;
        double hue;
    };
    const Case cases[] = {
        {"red", {1, 0, 0}, 29},    {"yellow", {1, 1, 0}, 110}, {"green", {0, 1, 0}, 142},
        {"cyan", {0, 1, 1}, 195},  {"blue", {0, 0, 1}, 264},   {"magenta", {1, 0, 1}, 328},
        {"skin", {198 / 255.0, 145 / 255.0, 115 / 255.0}, 51},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb lin = srgbDecode(c.srgb);
        const Lab lab = linearToOklab(lin);
        EXPECT_NEAR(hueDegrees(lab), c.hue, 1.5);
        const Rgb back = oklabToLinear(lab);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], lin[i], 1e-7);
    }
}

TEST(ColourSpace, HueDistanceTakesTheShortWayRound)
{
    EXPECT_DOUBLE_EQ(hueDistance(350, 10), 20);
    EXPECT_DOUBLE_EQ(hueDistance(10, 350), -20);
    EXPECT_DOUBLE_EQ(hueDistance(100, 250), 150);
    EXPECT_DOUBLE_EQ(hueDistance(0, 180), 180);
}

TEST(ColourSpace, GamutMappingKeepsLightnessAndHueAndLandsInside)
{
    // Far too much chroma at several lightnesses and hues.
    for (double L : {0.2, 0.5, 0.8, 0.97}) {
        for (double h : {29.0, 110.0, 200.0, 264.0}) {
            SCOPED_TRACE(testing::Message() << "L " << L << " hue " << h);
            const Lab wild = fromLch(L, 0.5, h);
            const Rgb mapped = gamutMap(wild);
            for (double v : mapped) {
                EXPECT_GE(v, 0.0);
                EXPECT_LE(v, 1.0);
            }
            const Lab back = linearToOklab(mapped);
            EXPECT_NEAR(back.L, L, 2e-3);
            EXPECT_NEAR(hueDistance(h, hueDegrees(back)), 0.0, 1.0);
            EXPECT_GT(chroma(back), 0.01);
        }
    }
    // Above white and below black: the ends of the grey scale.
    const Rgb white = gamutMap(fromLch(1.2, 0.1, 60));
    const Rgb black = gamutMap(fromLch(-0.1, 0.1, 60));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(white[i], 1.0, 1e-6);
        EXPECT_NEAR(black[i], 0.0, 1e-6);
    }
}

TEST(ColourSpace, GamutMappingWithALightnessTradeKeepsMoreChromaAndStaysAboveItsFloor)
{
    struct Case {
        const char *name;
        Lab colour;
        LightnessTrade trade;
        double chromaShare;  // of the chroma that mapping without the trade keeps
    };
    // Colours a look lightened out of the gamut, each from the floor
    // lightness it had before: a yellow above the top of the gamut, which
    // keeps far more of its chroma a little darker, and a blue above its
    // cusp, where the gamut's surface bends inwards and the line to the
    // anchor grey runs outside it almost down to black: the blue must stop
    // at its floor with nearly all of its chroma, not sink towards black.
    const Case cases[] = {
        {"yellow", fromLch(0.94, 0.19, 97), {0.94 - 8 * 0.04, 0.90}, 1.3},
        {"blue", fromLch(0.512, 0.337, 264), {0.512 - 8 * 0.06, 0.452}, 0.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Lab plain = linearToOklab(gamutMap(c.colour));
        const Rgb mapped = gamutMap(c.colour, 1.0, c.trade);
        for (double v : mapped) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
        const Lab traded = linearToOklab(mapped);
        EXPECT_NEAR(hueDistance(hueDegrees(c.colour), hueDegrees(traded)), 0.0, 1.0);
        EXPECT_LE(traded.L, c.colour.L + 2e-3);
        EXPECT_GE(traded.L, c.trade.floor - 2e-3);
        EXPECT_GE(chroma(traded), chroma(plain) * c.chromaShare);
    }
    // A colour that fits is left as it is.
    const Lab fits = fromLch(0.6, 0.05, 140);
    const Rgb kept = gamutMap(fits, 1.0, LightnessTrade{0.2, 0.5});
    const Rgb direct = oklabToLinear(fits);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(kept[i], direct[i], 1e-12);
}
