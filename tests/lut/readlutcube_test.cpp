#include "lut/lut3d.h"
#include "lut/lutreaders.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luttest::readCapturing;
using luttest::repeatLine;

const std::string kRow = "0.5 0.25 0.125\n";

TEST(ReadLutCube, AcceptsOrRejectsWithTheDocumentedMessages)
{
    luttest::expectReaderCases(readLutCube, "look.cube",
        {
            {"smallest table", "LUT_3D_SIZE 2\n" + repeatLine(8, kRow), 2, ""},
            {"size 1", "LUT_3D_SIZE 1\n" + repeatLine(8, kRow), 0,
                "Too large or invalid 3D LUT size\n"},
            {"size 65", "LUT_3D_SIZE 65\n" + repeatLine(8, kRow), 0,
                "Too large or invalid 3D LUT size\n"},
            {"size 0x41", "LUT_3D_SIZE 0x41\n", 0, "Too large or invalid 3D LUT size\n"},
            {"negative size", "LUT_3D_SIZE -2\n", 0, "Too large or invalid 3D LUT size\n"},
            {"size without digits", "LUT_3D_SIZE abc\n", 0, "Too large or invalid 3D LUT size\n"},
            {"size beyond 32 bits (16 when narrowed)",
                "LUT_3D_SIZE 4294967312\n" + repeatLine(4096, kRow), 0,
                "Too large or invalid 3D LUT size\n"},
            {"hexadecimal size", "LUT_3D_SIZE 0x10\n" + repeatLine(4096, kRow), 16, ""},
            {"octal size", "LUT_3D_SIZE 020\n" + repeatLine(4096, kRow), 16, ""},
            {"blanks and text around the size", "LUT_3D_SIZE   2 points\n" + repeatLine(8, kRow), 2,
                ""},
            {"title and comments first",
                "TITLE \"x\"\n# made by hand\n\nLUT_3D_SIZE 2\n" + repeatLine(8, kRow), 2, ""},
            {"no size line", "TITLE \"x\"\n" + repeatLine(8, kRow), 0, ""},
            {"size keyword in lower case", "lut_3d_size 2\n" + repeatLine(8, kRow), 0, ""},
            {"size keyword without its blank", "LUT_3D_SIZE\t2\n" + repeatLine(8, kRow), 0, ""},
            {"size keyword not in the first column", " LUT_3D_SIZE 2\n" + repeatLine(8, kRow), 0,
                ""},
            {"empty file", "", 0, ""},
            {"one value line short", "LUT_3D_SIZE 2\n" + repeatLine(7, kRow), 0,
                "Unexpected EOF\n"},
            {"surplus lines never read",
                "LUT_3D_SIZE 2\n" + repeatLine(8, kRow) + "garbage\nDOMAIN_X\n", 2, ""},
            {"value line with two numbers", "LUT_3D_SIZE 2\n" + repeatLine(7, kRow) + "0.5 0.5\n",
                0, ""},
            {"value line of words", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 1\n" + repeatLine(8, kRow),
                0, ""},
            {"unknown DOMAIN_ line after the size",
                "LUT_3D_SIZE 2\nDOMAIN_MID 1 1 1\n" + repeatLine(8, kRow), 0, ""},
            {"DOMAIN_MIN without its blank",
                "LUT_3D_SIZE 2\nDOMAIN_MIN\t0 0 0\n" + repeatLine(8, kRow), 0, ""},
            {"unknown DOMAIN_ line before the size",
                "DOMAIN_MID 1 1 1\nLUT_3D_SIZE 2\n" + repeatLine(8, kRow), 2, ""},
            {"blank and comment lines between values",
                "LUT_3D_SIZE 2\n" + repeatLine(4, kRow) + "\n  \t\r\n# note\n   # indented\n"
                    + repeatLine(4, kRow),
                2, ""},
            {"CRLF line ends",
                "TITLE \"x\"\r\nLUT_3D_SIZE 2\r\n\r\n" + repeatLine(8, "0.5 0.25 0.125\r\n"), 2,
                ""},
            {"last line without line feed", "LUT_3D_SIZE 2\n" + repeatLine(7, kRow) + "1 1 1", 2,
                ""},
        });
}

TEST(ReadLutCube, MissingFileGivesNoTableAndNoMessage)
{
    luttest::TempFolder folder;
    const auto result = readCapturing(readLutCube, folder.path() + "/missing.cube");
    EXPECT_FALSE(result.lut);
    EXPECT_EQ(result.output, "");
}

TEST(ReadLutCube, ListsPointsRedFastest)
{
    // Point n of the file holds (n, -n, n + 0.5) and goes to r = n % 3,
    // g = n / 3 % 3, b = n / 9.
    std::string text = "LUT_3D_SIZE 3\n";
    for (int n = 0; n < 27; ++n)
        text += std::to_string(n) + " " + std::to_string(-n) + " " + std::to_string(n) + ".5\n";
    luttest::TempFolder folder;
    const auto result = readCapturing(readLutCube, folder.write("order.cube", text));
    ASSERT_TRUE(result.lut);
    for (int n = 0; n < 27; ++n) {
        SCOPED_TRACE(n);
        const float *point = result.lut->table[n % 3][n / 3 % 3][n / 9];
        EXPECT_EQ(point[0], float(n));
        EXPECT_EQ(point[1], float(-n));
        EXPECT_EQ(point[2], float(n) + 0.5f);
    }
    // Nothing outside the table's size is written.
    EXPECT_EQ(result.lut->table[3][0][0][0], 0.0f);
}

TEST(ReadLutCube, DomainLinesScaleTheValuesReadAfterThem)
{
    const std::string ones = repeatLine(8, "1 1 1\n");
    const struct {
        const char *name;
        std::string text;
        float first[3]; // table[0][0][0]
        float last[3];  // table[1][1][1]
    } cases[] = {
        {"no domain", "LUT_3D_SIZE 2\n" + ones, {1, 1, 1}, {1, 1, 1}},
        {"maximum 2 after the size", "LUT_3D_SIZE 2\nDOMAIN_MAX 2 2 2\n" + ones, {2, 2, 2},
            {2, 2, 2}},
        {"minimum 0.5 after the size (1 - 0.5, not subtracted)",
            "LUT_3D_SIZE 2\nDOMAIN_MIN 0.5 0.5 0.5\n" + ones, {0.5f, 0.5f, 0.5f},
            {0.5f, 0.5f, 0.5f}},
        {"both before the size", "DOMAIN_MIN 0.5 0.5 0.5\nDOMAIN_MAX 2 2 2\nLUT_3D_SIZE 2\n" + ones,
            {1, 1, 1}, {1, 1, 1}},
        {"per channel", "LUT_3D_SIZE 2\nDOMAIN_MIN 0 1 -1\nDOMAIN_MAX 2 2 1\n" + ones, {2, 1, 2},
            {2, 1, 2}},
        {"only the parsed components change", "LUT_3D_SIZE 2\nDOMAIN_MAX 3 x 5\n" + ones, {3, 1, 1},
            {3, 1, 1}},
        {"between values it scales the later points",
            "LUT_3D_SIZE 2\n" + repeatLine(7, "1 1 1\n") + "DOMAIN_MAX 4 4 4\n1 1 1\n", {1, 1, 1},
            {4, 4, 4}},
    };
    luttest::TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = readCapturing(readLutCube, folder.write("domain.cube", c.text));
        ASSERT_TRUE(result.lut);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(result.lut->table[0][0][0][i], c.first[i]) << i;
            EXPECT_EQ(result.lut->table[1][1][1][i], c.last[i]) << i;
        }
    }
}

TEST(ReadLutCube, LineOfMoreThan511CharactersGoesOnAsTheNextLine)
{
    // The first 511 characters hold one point; the rest of the physical line
    // is read as the next point.
    std::string split = "0.25 0.25 0.25";
    split.resize(511, ' ');
    split += "0.75 0.75 0.75\n";
    luttest::TempFolder folder;
    const auto result = readCapturing(readLutCube,
        folder.write("split.cube", "LUT_3D_SIZE 2\n" + split + repeatLine(6, "1 1 1\n")));
    ASSERT_TRUE(result.lut);
    EXPECT_EQ(result.lut->table[0][0][0][0], 0.25f);
    EXPECT_EQ(result.lut->table[1][0][0][0], 0.75f);
    EXPECT_EQ(result.lut->table[1][1][1][0], 1.0f);
}

TEST(ReadLutCube, ReadsStoredFiles)
{
    {
        // DOMAIN_MIN 0 1 0 and DOMAIN_MAX 2 2 1 after the size line scale the
        // values by (2, 1, 1).
        const auto result = readCapturing(readLutCube, luttest::dataFile("ocio/iridas_3d.cube"));
        ASSERT_TRUE(result.lut);
        EXPECT_EQ(result.lut->size, 2);
        const float *p100 = result.lut->table[1][0][0];
        EXPECT_EQ(p100[0], 4.0f);
        const float *p111 = result.lut->table[1][1][1];
        EXPECT_EQ(p111[0], 4.0f);
        EXPECT_EQ(p111[1], 2.0f);
        EXPECT_EQ(p111[2], 2.0f);
    }
    {
        const auto result = readCapturing(
            readLutCube, luttest::dataFile("colour/iridas_cube__eotf_sRGB_3D.cube"));
        ASSERT_TRUE(result.lut);
        EXPECT_EQ(result.lut->size, 8);
        // First row "-0.0077399 -0.0116099 -0.0154799", domain -0.1 .. 1.5,
        // -0.15 .. 2, -0.2 .. 3.
        const float *first = result.lut->table[0][0][0];
        EXPECT_EQ(first[0], -0.0077399f * (1.5f - -0.1f));
        EXPECT_EQ(first[1], -0.0116099f * (2.0f - -0.15f));
        EXPECT_EQ(first[2], -0.0154799f * (3.0f - -0.2f));
    }
    {
        const auto result = readCapturing(
            readLutCube, luttest::dataFile("colour/iridas_cube__Three_Dimensional_Table.cube"));
        ASSERT_TRUE(result.lut);
        EXPECT_EQ(result.lut->table[0][1][0][1], 0.75f);
        EXPECT_EQ(result.lut->table[0][0][1][1], 0.25f);
    }
    // A one-dimensional table has no size line; a shaper-range line after
    // the size line is not a value line.
    for (const char *name : {"ocio/iridas_1d.cube", "ocio/resolve_1d3d.cube"}) {
        SCOPED_TRACE(name);
        const auto result = readCapturing(readLutCube, luttest::dataFile(name));
        EXPECT_FALSE(result.lut);
        EXPECT_EQ(result.output, "");
    }
}

} // namespace
