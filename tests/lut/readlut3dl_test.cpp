#include "lut/lut3d.h"
#include "lut/lutreaders.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luttest::readCapturing;
using luttest::repeatLine;

constexpr int kPoints = 17 * 17 * 17;
const std::string kHeader = "0 64 128 192 256 320 384 448 512 576 640 704 768 832 896 960 1023\n";

TEST(ReadLut3dl, AcceptsOrRejectsWithTheDocumentedMessages)
{
    luttest::expectReaderCases(readLut3dl, "look.3dl",
        {
            {"header and 17³ lines", kHeader + repeatLine(kPoints, "1 2 3\n"), 17, ""},
            {"comments and blanks before the header",
                "# exported\n\n  \n" + kHeader + repeatLine(kPoints, "1 2 3\n"), 17, ""},
            {"blank and comment lines between values",
                kHeader + repeatLine(100, "1 2 3\n") + "\n# x\n\t\n"
                    + repeatLine(kPoints - 100, "1 2 3\n"),
                17, ""},
            {"surplus lines never read",
                kHeader + repeatLine(kPoints, "1 2 3\n") + "LUT8\ngamma 1.0\n", 17, ""},
            {"CRLF line ends",
                "# x\r\n" + kHeader.substr(0, kHeader.size() - 1) + "\r\n"
                    + repeatLine(kPoints, "1 2 3\r\n"),
                17, ""},
            {"empty file", "", 0, "Unexpected EOF\n"},
            {"only comments", "# a\n\n# b\n", 0, "Unexpected EOF\n"},
            {"one value line short", kHeader + repeatLine(kPoints - 1, "1 2 3\n"), 0,
                "Unexpected EOF\n"},
            {"value line with two numbers",
                kHeader + repeatLine(10, "1 2 3\n") + "1 2\n" + repeatLine(kPoints, "1 2 3\n"), 0,
                ""},
            {"fractions are not integers", kHeader + repeatLine(kPoints, "0.5 0.5 0.5\n"), 0, ""},
        });
}

TEST(ReadLut3dl, DiscardsTheHeaderEvenWhenItHoldsThreeNumbersAndScalesBy4096)
{
    // Point n holds (n, 4095, 4096); the header "7 7 7" must not become a
    // point.
    std::string text = "# comment\n7 7 7\n";
    for (int n = 0; n < kPoints; ++n)
        text += std::to_string(n) + " 4095 4096\n";
    luttest::TempFolder folder;
    const auto result = readCapturing(readLut3dl, folder.write("header.3dl", text));
    ASSERT_TRUE(result.lut);
    // Blue runs fastest: point n is [n / 289][n / 17 % 17][n % 17].
    for (int n : {0, 1, 16, 17, 289, 1000, kPoints - 1}) {
        SCOPED_TRACE(n);
        const float *point = result.lut->table[n / 289][n / 17 % 17][n % 17];
        EXPECT_EQ(point[0], float(n) * 0.000244140625f);
        EXPECT_EQ(point[1], 0.999755859375f);
        EXPECT_EQ(point[2], 1.0f);
    }
}

TEST(ReadLut3dl, ReadsStoredFiles)
{
    {
        // A 10-bit shaper line as header, 12-bit values.
        const auto result
            = readCapturing(readLut3dl, luttest::dataFile("ocio/colorworks_filmlg_to_p3.3dl"));
        ASSERT_TRUE(result.lut);
        const float *last = result.lut->table[16][16][16];
        EXPECT_EQ(last[0], 4072.0f / 4096.0f);
        EXPECT_EQ(last[1], 3760.0f / 4096.0f);
        EXPECT_EQ(last[2], 3703.0f / 4096.0f);
    }
    {
        // 16-bit values are still divided by 4096, far beyond 1.
        const auto result = readCapturing(readLut3dl, luttest::dataFile("ocio/crosstalk.3dl"));
        ASSERT_TRUE(result.lut);
        EXPECT_EQ(result.lut->table[0][0][1][2], 2374.0f / 4096.0f);
        EXPECT_EQ(result.lut->table[16][16][16][2], 42060.0f / 4096.0f);
    }
    {
        // "3DMESH" is the header; "Mesh 4 12" is then no value line.
        const auto result
            = readCapturing(readLut3dl, luttest::dataFile("ocio/discreet-3d-lut.3dl"));
        EXPECT_FALSE(result.lut);
        EXPECT_EQ(result.output, "");
    }
}

} // namespace
