#include "lut/lut3dapply.h"

#include "lut/lut3d.h"
#include "lut/lut3dkernel.h"
#include "lutoracle.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using lut::KernelVariant;
using luttest::makeTable;
using luttest::Point;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Layout {
    const char *name;
    int step;
    uint8_t map[4];
};
const Layout kRgb = {"RGB", 3, {0, 1, 2, 3}};
const Layout kBgr = {"BGR", 3, {2, 1, 0, 3}};
const Layout kRgba = {"RGBA", 4, {0, 1, 2, 3}};
const Layout kArgb = {"ARGB", 4, {1, 2, 3, 0}};

void setLayout(Lut3d &lut, const Layout &layout)
{
    lut.step = layout.step;
    std::memcpy(lut.channelMap, layout.map, 4);
}

// Byte `c` of pixel (x, y) in patternImage: the first four channels cover
// every value over a 256 × 256 image; bytes past them (steps above 4) get
// values of their own.
uint8_t patternValue(int x, int y, int c)
{
    switch (c) {
    case 0: return uint8_t(x & 255);
    case 1: return uint8_t(y & 255);
    case 2: return uint8_t((x * 7 + y * 13) & 255);
    case 3: return uint8_t((x ^ y) & 255);
    default: return uint8_t((x * (c + 2) + y * (2 * c + 1)) & 255);
    }
}

// Bytes of a width × height image of `step` bytes per pixel with `pad` spare
// bytes after each row (see patternValue).
std::vector<uint8_t> patternImage(int width, int height, int step, int pad)
{
    std::vector<uint8_t> bytes(size_t((width * step + pad) * height));
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < step; ++c)
                bytes[i++] = patternValue(x, y, c);
        }
        for (int p = 0; p < pad; ++p)
            bytes[i++] = uint8_t(0xA5);
    }
    return bytes;
}

class KernelVariantTest : public ::testing::TestWithParam<KernelVariant> {
protected:
    // Maps with the variant under test; dst starts as a copy of src unless
    // `fill` says otherwise.
    std::vector<uint8_t> map(const Lut3d &lut, const std::vector<uint8_t> &src, int width,
        int height, int lineSize, int threads = 1, bool inPlace = false, int fill = -1) const
    {
        std::vector<uint8_t> dst = src;
        if (fill >= 0)
            std::fill(dst.begin(), dst.end(), uint8_t(fill));
        lut::ApplyOptions options;
        options.variant = GetParam();
        options.maxThreads = threads;
        const uint8_t *from = inPlace ? dst.data() : src.data();
        EXPECT_EQ(
            lut::lutApplyRgbWith(&lut, from, dst.data(), width, height, lineSize, options), 0);
        return dst;
    }

    static std::vector<uint8_t> oracleMap(const Lut3d &lut, const std::vector<uint8_t> &src,
        int width, int height, int lineSize, int fill = -1)
    {
        std::vector<uint8_t> dst = src;
        if (fill >= 0)
            std::fill(dst.begin(), dst.end(), uint8_t(fill));
        oracle::apply(lut, src.data(), dst.data(), width, height, lineSize);
        return dst;
    }
};

// One pixel at a time through the kernel, RGB order.
std::vector<uint8_t> mapPixel(
    const Lut3d &table, KernelVariant variant, uint8_t r, uint8_t g, uint8_t b)
{
    Lut3dPtr lut(newLut3d());
    std::memcpy(lut.get(), &table, sizeof(Lut3d));
    setLayout(*lut, kRgb);
    // 17 copies: the SIMD variants map 16 at once and the last in their tail.
    std::vector<uint8_t> src;
    for (int i = 0; i < 17; ++i)
        src.insert(src.end(), {r, g, b});
    std::vector<uint8_t> dst(src.size());
    lut::ApplyOptions options;
    options.variant = variant;
    lut::lutApplyRgbWith(lut.get(), src.data(), dst.data(), 17, 1, 17 * 3, options);
    for (int i = 1; i < 17; ++i)
        EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + 3, dst.begin() + i * 3)) << "copy " << i;
    return {dst[0], dst[1], dst[2]};
}

TEST_P(KernelVariantTest, MatchesTheOracleOnEveryInputValue)
{
    const Layout layouts[] = {kRgb, kBgr, kRgba, kArgb};
    for (int size : {2, 3, 17, 25, 33, 64}) {
        const Lut3dPtr lut = makeTable(
            size, [size](int r, int g, int b) { return luttest::curvedPoint(size, r, g, b); });
        for (const Layout &layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + " size " + std::to_string(size));
            setLayout(*lut, layout);
            const int width = 256, height = 256;
            const int lineSize = width * layout.step;
            const auto src = patternImage(width, height, layout.step, 0);
            const auto expected = oracleMap(*lut, src, width, height, lineSize, 0);
            EXPECT_TRUE(map(*lut, src, width, height, lineSize, 1, false, 0) == expected);
            EXPECT_TRUE(map(*lut, src, width, height, lineSize, 0, false, 0) == expected)
                << "all threads";
            EXPECT_TRUE(map(*lut, src, width, height, lineSize, 0, true) == expected) << "in place";
        }
    }
}

TEST_P(KernelVariantTest, EveryRowWidthLeavesPaddingAlone)
{
    const Lut3dPtr lut
        = makeTable(9, [](int r, int g, int b) { return luttest::curvedPoint(9, r, g, b); });
    for (const Layout &layout : {kRgb, kRgba}) {
        setLayout(*lut, layout);
        for (int width = 1; width <= 40; ++width) {
            SCOPED_TRACE(std::string(layout.name) + " width " + std::to_string(width));
            const int pad = 5, height = 3;
            const int lineSize = width * layout.step + pad;
            const auto src = patternImage(width, height, layout.step, pad);
            EXPECT_TRUE(map(*lut, src, width, height, lineSize, 1, false, 0xEE)
                == oracleMap(*lut, src, width, height, lineSize, 0xEE));
        }
    }
}

TEST_P(KernelVariantTest, OnePixelImage)
{
    const Lut3dPtr lut
        = makeTable(5, [](int r, int g, int b) { return luttest::curvedPoint(5, r, g, b); });
    setLayout(*lut, kRgb);
    const std::vector<uint8_t> src = {200, 30, 120};
    EXPECT_EQ(map(*lut, src, 1, 1, 3), oracleMap(*lut, src, 1, 1, 3));
}

TEST_P(KernelVariantTest, AlphaComesFromTheSource)
{
    const Lut3dPtr lut = makeTable(2, [](int, int, int) { return Point{0.5f, 0.5f, 0.5f}; });
    setLayout(*lut, kArgb);
    const auto src = patternImage(20, 2, 4, 0);
    const auto copied = map(*lut, src, 20, 2, 80, 1, false, 0x11);
    const auto inPlace = map(*lut, src, 20, 2, 80, 1, true);
    for (size_t i = 0; i < src.size(); i += 4) {
        EXPECT_EQ(copied[i], src[i]) << i;  // alpha from the source
        EXPECT_EQ(inPlace[i], src[i]) << i; // alpha left as it was
        EXPECT_EQ(copied[i + 1], 127) << i;
    }
}

TEST_P(KernelVariantTest, SplitsTheImageIntoBandsWithoutChangingIt)
{
    const Lut3dPtr lut
        = makeTable(33, [](int r, int g, int b) { return luttest::curvedPoint(33, r, g, b); });
    setLayout(*lut, kBgr);
    const int width = 999, height = 301, lineSize = width * 3 + 1;
    const auto src = patternImage(width, height, 3, 1);
    const auto expected = oracleMap(*lut, src, width, height, lineSize);
    for (int threads : {2, 3, 8, 64}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(map(*lut, src, width, height, lineSize, threads) == expected);
        EXPECT_TRUE(map(*lut, src, width, height, lineSize, threads, true) == expected);
    }
}

// A 2-point table whose corners tell the six tetrahedra apart: c000 = c111 =
// 0; each one-axis corner lights one channel and each two-axis corner
// another, at 0.5. A pixel with fractions 230, 153 and 26 (/255) in some
// order gives weights of about 77/255 and 127/255 to the tetrahedron's two
// middle corners, so the output names the tetrahedron.
TEST_P(KernelVariantTest, TellsEveryTetrahedronApart)
{
    const Lut3dPtr lut = makeTable(2, [](int r, int g, int b) {
        const int code = r * 4 + g * 2 + b;
        switch (code) {
        case 4:
            return Point{0.5f, 0, 0}; // c100
        case 2:
            return Point{0, 0.5f, 0}; // c010
        case 1:
            return Point{0, 0, 0.5f}; // c001
        case 6:
            return Point{0, 0, 0.5f}; // c110
        case 5:
            return Point{0, 0.5f, 0}; // c101
        case 3:
            return Point{0.5f, 0, 0}; // c011
        default:
            return Point{0, 0, 0};
        }
    });
    const struct {
        const char *name;
        uint8_t pixel[3];
        std::vector<uint8_t> expected;
    } cases[] = {
        {"r > g > b: c100, c110", {230, 153, 26}, {38, 0, 63}},
        {"r > b > g: c100, c101", {230, 26, 153}, {38, 63, 0}},
        {"b > r > g: c001, c101", {153, 26, 230}, {0, 63, 38}},
        {"b > g > r: c001, c011", {26, 153, 230}, {63, 0, 38}},
        {"g > b > r: c010, c011", {26, 230, 153}, {63, 38, 0}},
        {"g > r > b: c010, c110", {153, 230, 26}, {0, 38, 63}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapPixel(*lut, GetParam(), c.pixel[0], c.pixel[1], c.pixel[2]), c.expected);
    }
}

// Equal fractions must fall to the later tetrahedra. Mathematically every
// choice gives the same value, but a corner with an infinite value shows
// which corners were used: weight 0 × infinity is NaN, and NaN maps to 0.
TEST_P(KernelVariantTest, EqualFractionsFallToTheLaterTetrahedra)
{
    enum Corner { C100 = 4, C010 = 2, C001 = 1, C110 = 6, C101 = 5, C011 = 3 };
    const struct {
        const char *name;
        uint8_t pixel[3];
        Corner infinite;
        uint8_t expected;
    } cases[] = {
        {"r = g > b takes c010 (g, r, b)", {200, 200, 100}, C010, 0},
        {"r = g > b leaves c100", {200, 200, 100}, C100, 120},
        {"r = b > g takes c001 (b, r, g)", {200, 100, 200}, C001, 0},
        {"r = b > g leaves c100", {200, 100, 200}, C100, 120},
        {"g = b > r takes c010 (g, b, r)", {100, 200, 200}, C010, 0},
        {"g = b > r leaves c001", {100, 200, 200}, C001, 120},
        {"r > g = b takes c101 (r, b, g)", {200, 151, 151}, C101, 0},
        {"r > g = b leaves c110", {200, 151, 151}, C110, 105},
        {"g > r = b takes c110 (g, r, b)", {151, 200, 151}, C110, 0},
        {"g > r = b leaves c011", {151, 200, 151}, C011, 105},
        {"b > r = g takes c011 (b, g, r)", {151, 151, 200}, C011, 0},
        {"b > r = g leaves c101", {151, 151, 200}, C101, 105},
        {"grey takes c010", {151, 151, 151}, C010, 0},
        {"grey leaves c100", {151, 151, 151}, C100, 105},
        {"grey leaves c001", {151, 151, 151}, C001, 105},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Lut3dPtr lut = makeTable(2, [&c](int r, int g, int b) {
            const int code = r * 4 + g * 2 + b;
            if (code == c.infinite)
                return Point{kInf, kInf, kInf};
            if (code == 7)
                return Point{0.7f, 0.7f, 0.7f};
            if (code == 3 || code == 5 || code == 6)
                return Point{0.505f, 0.505f, 0.505f};
            return Point{0, 0, 0};
        });
        const std::vector<uint8_t> expected(3, c.expected);
        EXPECT_EQ(mapPixel(*lut, GetParam(), c.pixel[0], c.pixel[1], c.pixel[2]), expected);
    }
}

// A black pixel reads table[0][0][0] alone (all fractions 0), so the value
// there shows how outputs become bytes: × 255, truncated, clipped, NaN 0.
TEST_P(KernelVariantTest, OutputsAreTruncatedAndClipped)
{
    const struct {
        float value;
        uint8_t expected;
    } cases[] = {
        {0.0f, 0},
        {0.5f, 127},
        {0.999f, 254},
        {1.0f, 255},
        {1.5f, 255},
        {1e30f, 255},
        {kInf, 255},
        {-0.2f, 0},
        {-1e30f, 0},
        {-kInf, 0},
        {kNaN, 0},
        {-0.0f, 0},
        {0.25f, 63},
        {0.75f, 191},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const Lut3dPtr lut = makeTable(3, [&c](int r, int g, int b) {
            return (r | g | b) ? Point{0, 0, 0} : Point{c.value, c.value, c.value};
        });
        EXPECT_EQ(mapPixel(*lut, GetParam(), 0, 0, 0), std::vector<uint8_t>(3, c.expected));
    }
}

TEST_P(KernelVariantTest, BlackAndWhiteReadTheFirstAndLastPoint)
{
    for (int size : {2, 17, 64}) {
        SCOPED_TRACE(size);
        const Lut3dPtr lut = makeTable(size, [size](int r, int g, int b) {
            if (r == 0 && g == 0 && b == 0)
                return Point{0.5f, 0.25f, 0.75f};
            if (r == size - 1 && g == size - 1 && b == size - 1)
                return Point{0.25f, 0.75f, 0.5f};
            return Point{0.9f, 0.9f, 0.9f}; // any other point weighing in would show
        });
        EXPECT_EQ(mapPixel(*lut, GetParam(), 0, 0, 0), (std::vector<uint8_t>{127, 63, 191}));
        EXPECT_EQ(mapPixel(*lut, GetParam(), 255, 255, 255), (std::vector<uint8_t>{63, 191, 127}));
    }
}

TEST_P(KernelVariantTest, IdentityTableKeepsGreyAndDropsSomeChannelsOneLevel)
{
    const int size = 33;
    const Lut3dPtr lut = makeTable(size, [](int r, int g, int b) {
        return Point{float(r) / 32.0f, float(g) / 32.0f, float(b) / 32.0f};
    });
    setLayout(*lut, kRgb);
    const auto src = patternImage(256, 256, 3, 0);
    const auto out = map(*lut, src, 256, 256, 256 * 3);
    EXPECT_TRUE(out == oracleMap(*lut, src, 256, 256, 256 * 3));
    int lower = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        ASSERT_LE(out[i], src[i]) << i;
        ASSERT_GE(out[i] + 1, src[i]) << i;
        lower += out[i] < src[i];
    }
    EXPECT_GT(lower, 0);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(mapPixel(*lut, GetParam(), uint8_t(v), uint8_t(v), uint8_t(v)),
            std::vector<uint8_t>(3, uint8_t(v)));
}

TEST_P(KernelVariantTest, NonFiniteAndOutOfRangeTableValuesMatchTheOracle)
{
    const float specials[] = {kNaN, kInf, -kInf, -0.5f, 3.0f, 1e-30f, -0.0f, 0.3f};
    const Lut3dPtr lut = makeTable(6, [&specials](int r, int g, int b) {
        return Point{
            specials[(r * 3 + g) % 8], specials[(g * 5 + b) % 8], specials[(b + r * 7) % 8]};
    });
    for (const Layout &layout : {kRgb, kArgb}) {
        SCOPED_TRACE(layout.name);
        setLayout(*lut, layout);
        const int lineSize = 256 * layout.step;
        const auto src = patternImage(256, 64, layout.step, 0);
        EXPECT_TRUE(map(*lut, src, 256, 64, lineSize) == oracleMap(*lut, src, 256, 64, lineSize));
    }
}

std::string variantName(const ::testing::TestParamInfo<KernelVariant> &info)
{
    return lut::kernelVariantName(info.param);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, KernelVariantTest,
    ::testing::ValuesIn(lut::supportedKernelVariants()), variantName);

TEST(LutApplyRgb, AutomaticChoiceMatchesTheOracle)
{
    const Lut3dPtr lut
        = makeTable(17, [](int r, int g, int b) { return luttest::curvedPoint(17, r, g, b); });
    setLayout(*lut, kRgb);
    auto src = patternImage(300, 200, 3, 0);
    std::vector<uint8_t> expected(src.size());
    oracle::apply(*lut, src.data(), expected.data(), 300, 200, 900);
    std::vector<uint8_t> dst(src.size());
    EXPECT_EQ(lutApplyRgb(lut.get(), src.data(), dst.data(), 300, 200, 900), 0);
    EXPECT_TRUE(dst == expected);
    EXPECT_EQ(lutApplyRgb(lut.get(), src.data(), src.data(), 300, 200, 900), 0);
    EXPECT_TRUE(src == expected);
}

TEST(LutApplyRgb, UnusualLayoutsAreMappedPixelByPixelInOrder)
{
    // Overlapping pixels (step 2), repeated channel positions, a sixth byte
    // left alone, rows that overlap: each maps like the plain loop.
    const struct {
        const char *name;
        int step;
        uint8_t map[4];
        int lineSize;
    } cases[] = {
        {"step 2, pixels overlap", 2, {0, 1, 2, 3}, 2 * 50},
        {"repeated position", 3, {0, 0, 2, 3}, 3 * 50},
        {"step 6 with spare bytes", 6, {4, 2, 0, 5}, 6 * 50},
        {"rows overlap", 3, {0, 1, 2, 3}, 60},
    };
    const Lut3dPtr lut
        = makeTable(5, [](int r, int g, int b) { return luttest::curvedPoint(5, r, g, b); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lut->step = c.step;
        std::memcpy(lut->channelMap, c.map, 4);
        std::vector<uint8_t> src = patternImage(60, 8, 7, 0);
        std::vector<uint8_t> expected = src, dst = src;
        oracle::apply(*lut, expected.data(), expected.data(), 50, 4, c.lineSize);
        lutApplyRgb(lut.get(), dst.data(), dst.data(), 50, 4, c.lineSize);
        EXPECT_TRUE(dst == expected);
    }
}

TEST(LutApplyRgb, TableSizeOutsideTheCapacityMapsNothing)
{
    Lut3dPtr lut(newLut3d());
    setLayout(*lut, kRgb);
    std::vector<uint8_t> src(30, 77), dst(30, 1);
    for (int size : {0, -3, 65}) {
        lut->size = size;
        EXPECT_EQ(lutApplyRgb(lut.get(), src.data(), dst.data(), 10, 1, 30), 0);
        EXPECT_EQ(dst, std::vector<uint8_t>(30, 1));
    }
}

TEST(LutInterpolate, ReturnsTablePointsAtWholeCoordinates)
{
    const Lut3dPtr lut
        = makeTable(4, [](int r, int g, int b) { return luttest::curvedPoint(4, r, g, b); });
    for (int r = 0; r < 4; ++r) {
        for (int g = 0; g < 4; ++g) {
            for (int b = 0; b < 4; ++b) {
                const LutColor v = lutInterpolate(lut.get(), {float(r), float(g), float(b)});
                EXPECT_EQ(v.r, lut->table[r][g][b][0]);
                EXPECT_EQ(v.g, lut->table[r][g][b][1]);
                EXPECT_EQ(v.b, lut->table[r][g][b][2]);
            }
        }
    }
}

TEST(LutInterpolate, MatchesTheOracleBetweenPoints)
{
    const Lut3dPtr lut
        = makeTable(7, [](int r, int g, int b) { return luttest::curvedPoint(7, r, g, b); });
    for (float r = 0; r <= 6.0f; r += 0.37f) {
        for (float g = 0; g <= 6.0f; g += 0.41f) {
            for (float b = 0; b <= 6.0f; b += 0.43f) {
                const LutColor v = lutInterpolate(lut.get(), {r, g, b});
                const oracle::Rgb e = oracle::interpolate(*lut, {r, g, b});
                ASSERT_EQ(std::memcmp(&v, &e, sizeof v), 0) << r << " " << g << " " << b;
            }
        }
    }
}

} // namespace
