#include "looks/cubewriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zefa::looks;

TEST(CubeWriter, WritesThePackLayoutWithRedRunningFastest)
{
    LookDescription identity;
    identity.category = 4;
    identity.look = 17;
    identity.name = "Identity";
    const std::string text = CubeWriter::text(identity, 2);

    const std::string expectedHead =
        "TITLE \"ZEFA 4/17 Identity\"\n"
        "LUT_3D_SIZE 2\n"
        "#INPUTGAMMA sRGB\n"
        "#IMAGEPROFILE sRGB\n"
        "#OUTPUTGAMMA sRGB\n"
        "\n"
        "0.000000 0.000000 0.000000\n"
        "1.000000 0.000000 0.000000\n"
        "0.000000 1.000000 0.000000\n"
        "1.000000 1.000000 0.000000\n"
        "0.000000 0.000000 1.000000\n"
        "1.000000 0.000000 1.000000\n"
        "0.000000 1.000000 1.000000\n"
        "1.000000 1.000000 1.000000\n";
    ASSERT_EQ(text.substr(0, expectedHead.size()), expectedHead);

    // What follows the table is a block of comment lines only.
    std::istringstream tail(text.substr(expectedHead.size()));
    std::string line;
    int comments = 0;
    while (std::getline(tail, line)) {
        EXPECT_EQ(line.substr(0, 1), "#") << line;
        ++comments;
    }
    EXPECT_GE(comments, 1);
    EXPECT_EQ(text.back(), '\n');
}

TEST(CubeWriter, RoundsToSixDecimalsAndClampsToTheUnitRange)
{
    // Mid grid points of a size-3 identity table are exactly one half; a
    // look that overshoots would be clamped.
    LookDescription identity;
    identity.name = "Identity";
    const std::string text = CubeWriter::text(identity, 3);
    EXPECT_NE(text.find("\n0.500000 0.500000 0.500000\n"), std::string::npos);

    // Thirds and sixths need the sixth decimal rounded, not cut: 2/3 is
    // 0.666667, 1/6 is 0.166667, 5/6 is 0.833333.
    const std::string thirds = CubeWriter::text(identity, 4);
    EXPECT_NE(thirds.find("\n0.333333 0.666667 0.000000\n"), std::string::npos);
    EXPECT_NE(thirds.find("\n0.666667 1.000000 0.333333\n"), std::string::npos);
    const std::string sixths = CubeWriter::text(identity, 7);
    EXPECT_NE(sixths.find("\n0.166667 0.833333 0.500000\n"), std::string::npos);

    // A look whose output runs past both ends is clamped to 0..1.
    LookDescription wide;
    wide.name = "Wide";
    wide.params.outBlack = -0.2;
    wide.params.outWhite = 1.3;
    const std::string clamped = CubeWriter::text(wide, 3);
    const size_t rows = clamped.find("\n\n") + 2;
    const std::string table = clamped.substr(rows, clamped.find("\n#", rows) - rows + 1);
    EXPECT_EQ(table.find('-'), std::string::npos);
    EXPECT_EQ(table.substr(0, 27), "0.000000 0.000000 0.000000\n");
    EXPECT_EQ(table.substr(table.size() - 27), "1.000000 1.000000 1.000000\n");
}
