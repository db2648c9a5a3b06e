/*
 * Tests the .m3d 3D LUT reader. The "in" and "out" header lines must come before the "values"
 * line: "in" sets the point count and the cube size, and "out" sets the scale 1/(out − 1). The
 * words after "values" choose which column of a row feeds each output channel. A table of file
 * texts checks acceptance, cube size and the exact messages. Generated files and two stored files
 * then check the values held in the table, with the last index changing fastest.
 */
#include "lut/lut3d.h"
#include "lut/lutreaders.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luttest::readCapturing;
using luttest::repeatLine;

// Numbers in the 0–255 range that "out 256" implies, used by most cases.
const std::string kRow = "51 102 204\n";

TEST(ReadLutM3d, AcceptsOrRejectsWithTheDocumentedMessages)
{
    // The expected sizes give the smallest n with n³ ≥ in: 8 → 2, 2 → 2, 1000 → 10, 1001 → 11
    // (hence 1331 = 11³ rows) and 4913 → 17. Unlike the .dat reader, this one fails on a blank or
    // comment line once the values have started. "in 4294967304" is rejected and reported with its
    // full value, although its low 32 bits alone would give 8.
    luttest::expectReaderCases(readLutM3d, "look.m3d",
        {
            {"in 8, out 256", "in 8\nout 256\nvalues r g b\n" + repeatLine(8, kRow), 2, ""},
            {"in 2 still gives size 2", "in 2\nout 256\nvalues r g b\n" + repeatLine(8, kRow), 2,
                ""},
            {"in 1000 gives size 10", "in 1000\nout 256\nvalues r g b\n" + repeatLine(1000, kRow),
                10, ""},
            {"in 1001 gives size 11", "in 1001\nout 256\nvalues r g b\n" + repeatLine(1331, kRow),
                11, ""},
            {"in 4913 gives size 17", "in 4913\nout 4096\nvalues r g b\n" + repeatLine(4913, kRow),
                17, ""},
            {"hexadecimal in", "in 0x8\nout 256\nvalues r g b\n" + repeatLine(8, kRow), 2, ""},
            {"other header lines ignored",
                "#HEADER\nchannel 3d\nin 8\nformat lut\nout 256\nvalues r g b\n"
                    + repeatLine(8, kRow),
                2, ""},
            {"empty file", "", 0, "in and out must be defined\n"},
            {"no out", "in 8\nvalues r g b\n" + repeatLine(8, kRow), 0,
                "in and out must be defined\n"},
            {"no in", "out 256\nvalues r g b\n" + repeatLine(8, kRow), 0,
                "in and out must be defined\n"},
            {"in and out after the values line", "values r g b\nin 8\nout 256\n", 0,
                "in and out must be defined\n"},
            {"a word starting with \"in\" sets in to 0",
                "index 5\nout 256\nvalues r g b\n" + repeatLine(8, kRow), 0,
                "invalid in (0) or out (256)\n"},
            {"in 1", "in 1\nout 256\n", 0, "invalid in (1) or out (256)\n"},
            {"out 1", "in 8\nout 1\n", 0, "invalid in (8) or out (1)\n"},
            {"in 262145", "in 262145\nout 256\n", 0, "invalid in (262145) or out (256)\n"},
            {"out 262145", "in 8\nout 262145\n", 0, "invalid in (8) or out (262145)\n"},
            {"in beyond 32 bits (8 when narrowed)",
                "in 4294967304\nout 256\nvalues r g b\n" + repeatLine(8, kRow), 0,
                "invalid in (4294967304) or out (256)\n"},
            {"no values line", "in 8\nout 256\n", 0, "Unexpected EOF\n"},
            {"one value short", "in 8\nout 256\nvalues r g b\n" + repeatLine(7, kRow), 0,
                "Unexpected EOF\n"},
            {"blank line among the values",
                "in 8\nout 256\nvalues r g b\n" + repeatLine(4, kRow) + "\n" + repeatLine(4, kRow),
                0, ""},
            {"comment line among the values",
                "in 8\nout 256\nvalues r g b\n" + repeatLine(4, kRow) + "# x\n"
                    + repeatLine(4, kRow),
                0, ""},
            {"value line with two numbers",
                "in 8\nout 256\nvalues r g b\n" + repeatLine(7, kRow) + "1 2\n", 0, ""},
            {"CRLF line ends",
                "in 8\r\nout 256\r\nvalues r g b\r\n" + repeatLine(8, "51 102 204\r\n"), 2, ""},
        });
}

TEST(ReadLutM3d, OrderLettersPickEachOutputValue)
{
    // Each case pairs a "values" line with the numbers that "1 2 3" should give for the first,
    // second and third channel before scaling.
    const struct {
        const char *values;
        float expected[3]; // from the row "1 2 3", out 4 (× 1/3)
    } cases[] = {
        {"values r g b", {1, 2, 3}},
        {"values red green blue", {1, 2, 3}},
        {"values b g r", {3, 2, 1}},
        {"values\tblue  red green", {3, 1, 2}},
        {"values g g g", {2, 2, 2}},
        {"values x b", {1, 3, 3}}, // an unknown word keeps its place's default
        {"values", {1, 2, 3}},
    };
    luttest::TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        const std::string text
            = std::string("in 8\nout 4\n") + c.values + "\n" + repeatLine(8, "1 2 3\n");
        const auto result = readCapturing(readLutM3d, folder.write("order.m3d", text));
        ASSERT_TRUE(result.lut);
        // With "out 4" the scale is 1/(4 − 1) = 1/3. The expected value is multiplied by the same
        // float so that exact equality holds.
        const float third = 1.0f / 3.0f;
        // table[1][0][1] is point 5 of the 2³ cube (1·4 + 0·2 + 1). All rows are equal, so any
        // point would show the channel order.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(result.lut->table[1][0][1][i], c.expected[i] * third) << i;
    }
}

TEST(ReadLutM3d, ScalesByOneOverOutMinusOneBlueFastest)
{
    // in 4913, out 4096: size 17, values × 1/4095; point n holds (n, 4095, 0).
    std::string text = "in 4913\nout 4096\nvalues r g b\n";
    for (int n = 0; n < 4913; ++n)
        text += std::to_string(n) + " 4095 0\n";
    luttest::TempFolder folder;
    const auto result = readCapturing(readLutM3d, folder.write("scale.m3d", text));
    ASSERT_TRUE(result.lut);
    const float scale = 1.0f / 4095.0f;
    // Besides the first and last points (4912 is table[16][16][16]), 17 is the first step of the
    // middle index. 300 maps to table[1][0][11], because 300 / 289 = 1, 300 / 17 = 17 with 17 % 17
    // = 0, and 300 % 17 = 11.
    for (int n : {0, 1, 17, 300, 4912}) {
        SCOPED_TRACE(n);
        const float *point = result.lut->table[n / 289][n / 17 % 17][n % 17];
        // An exact comparison with n multiplied by the float 1/4095 expects the reader to multiply
        // by that reciprocal; dividing by 4095 could round differently.
        EXPECT_EQ(point[0], float(n) * scale);
        EXPECT_EQ(point[1], 4095.0f * scale);
        EXPECT_EQ(point[2], 0.0f);
    }
}

TEST(ReadLutM3d, ReadsStoredFilesWithTheirIndexColumnAsFirstValue)
{
    {
        // in 8, out 256; rows "index r g b": the index is taken as red.
        const auto result = readCapturing(readLutM3d, luttest::dataFile("ocio/pandora_3d.m3d"));
        ASSERT_TRUE(result.lut);
        // "in 8" gives a cube of 2 points per axis.
        EXPECT_EQ(result.lut->size, 2);
        const float scale = 1.0f / 255.0f;
        const float *last = result.lut->table[1][1][1]; // "7 306 255 306"
        EXPECT_EQ(last[0], 7.0f * scale);
        EXPECT_EQ(last[1], 306.0f * scale);
        EXPECT_EQ(last[2], 255.0f * scale);
    }
    {
        // A "#HEADER" block, tabs, in 4913, out 65536.
        const auto result = readCapturing(readLutM3d, luttest::dataFile("ocio/3dbypass.m3d"));
        ASSERT_TRUE(result.lut);
        // 4913 is 17³, so the stored file's row count fixes the size.
        EXPECT_EQ(result.lut->size, 17);
        const float scale = 1.0f / 65535.0f;
        const float *second = result.lut->table[0][0][1]; // "1 0 0 4096"
        EXPECT_EQ(second[0], 1.0f * scale);
        EXPECT_EQ(second[1], 0.0f);
        EXPECT_EQ(second[2], 0.0f);
    }
}

} // namespace
