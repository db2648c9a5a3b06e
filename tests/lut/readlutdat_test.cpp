/*
 * Tests the .dat 3D LUT reader, first through a table of file texts and then by a direct read of a
 * generated file. Each table case gives the file text, the cube size it should yield and the exact
 * text the reader should report; the rejected inputs expect size 0. The order test writes 33³
 * numbered points with no size line and checks that each one lands at the table cell its position
 * gives, with the last index changing fastest.
 */
#include "lut/lut3d.h"
#include "lut/lutreaders.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luttest::readCapturing;
using luttest::repeatLine;

// One fixed three-number row serves every point, so only the header and the row count decide each
// case.
const std::string kRow = "0.5 0.25 2.5\n";
// Number of points read when no size line is given: 33 per axis, 35937 points in all.
constexpr int kDefaultPoints = 33 * 33 * 33;

TEST(ReadLutDat, AcceptsOrRejectsWithTheDocumentedMessages)
{
    // The size line takes hexadecimal and octal forms, so 0x3 and 03 both give 3. Sizes 1 and 65
    // are rejected, and 4294967298 is rejected as well instead of being cut down to 2. Blank and
    // comment lines may sit between value lines here. The keyword must be upper case, and a
    // lower-case one fails as a value line.
    luttest::expectReaderCases(readLutDat, "look.dat",
        {
            {"size line", "3DLUTSIZE 2\n" + repeatLine(8, kRow), 2, ""},
            {"comments before the size line", "# x\n\n3DLUTSIZE 2\n" + repeatLine(8, kRow), 2, ""},
            {"hexadecimal size", "3DLUTSIZE 0x3\n" + repeatLine(27, kRow), 3, ""},
            {"octal size", "3DLUTSIZE 03\n" + repeatLine(27, kRow), 3, ""},
            {"no size line: 33³ values", repeatLine(kDefaultPoints, kRow), 33, ""},
            {"no size line, one value short", repeatLine(kDefaultPoints - 1, kRow), 0,
                "Unexpected EOF\n"},
            {"size 1", "3DLUTSIZE 1\n" + repeatLine(8, kRow), 0,
                "Too large or invalid 3D LUT size\n"},
            {"size 65", "3DLUTSIZE 65\n", 0, "Too large or invalid 3D LUT size\n"},
            {"size beyond 32 bits", "3DLUTSIZE 4294967298\n" + repeatLine(8, kRow), 0,
                "Too large or invalid 3D LUT size\n"},
            {"empty file", "", 0, "Unexpected EOF\n"},
            {"only comments", "# a\n\n", 0, "Unexpected EOF\n"},
            {"size line and nothing else", "3DLUTSIZE 2\n# none\n", 0, "Unexpected EOF\n"},
            {"one value short", "3DLUTSIZE 2\n" + repeatLine(7, kRow), 0, "Unexpected EOF\n"},
            {"value line with two numbers", "3DLUTSIZE 2\n" + repeatLine(7, kRow) + "1 2\n", 0, ""},
            {"size keyword in lower case is a bad value line",
                "3dlutsize 2\n" + repeatLine(8, kRow), 0, ""},
            {"blank and comment lines between values",
                "3DLUTSIZE 2\n" + repeatLine(3, kRow) + "\n# x\n" + repeatLine(5, kRow), 2, ""},
            {"CRLF line ends", "3DLUTSIZE 2\r\n" + repeatLine(8, "0.5 0.25 2.5\r\n"), 2, ""},
        });
}

TEST(ReadLutDat, StoresValuesAsReadBlueFastest)
{
    // Without a size line the first value line is the first point.
    std::string text = "# comment\n";
    for (int n = 0; n < kDefaultPoints; ++n)
        text += std::to_string(n) + " 2.5 -1\n";
    luttest::TempFolder folder;
    const auto result = readCapturing(readLutDat, folder.write("order.dat", text));
    ASSERT_TRUE(result.lut);
    // The samples are the first point, the first step along each axis (1, 33 and 1089 = 33²), an
    // inner point and the last one. For example, 20000 maps to table[18][12][2], because 20000 /
    // 1089 = 18, 20000 / 33 = 606 and 606 % 33 = 12, and 20000 % 33 = 2.
    for (int n : {0, 1, 32, 33, 1089, 20000, kDefaultPoints - 1}) {
        SCOPED_TRACE(n);
        const float *point = result.lut->table[n / 1089][n / 33 % 33][n % 33];
        // float(n) is exact for every n below 2^24, so an exact comparison works for all 35937
        // points.
        EXPECT_EQ(point[0], float(n));
        EXPECT_EQ(point[1], 2.5f);
        EXPECT_EQ(point[2], -1.0f);
    }
}

} // namespace
