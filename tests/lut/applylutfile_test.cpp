#include "lut/applylutfile.h"

#include "lut/lut3d.h"
#include "lut/lut3dapply.h"
#include "lut/lutreaders.h"
#include "lut/mattorgbbytes.h"
#include "lutoracle.h"
#include "luttestsupport.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

using luttest::StdoutCapture;
using luttest::photo;

bool sameImage(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// The documented way: packed RGB bytes, mapped in place of a copy with the
// channel map 0, 1, 2, 3, then back to BGR.
cv::Mat mapThroughPackedRgb(const cv::Mat &image, const char *path, Lut3d *(*reader)(const char *))
{
    int width = 0, height = 0, channels = 0;
    unsigned char *packed = matToRgbBytes(image, width, height, channels);
    const size_t length = size_t(width) * height * channels;
    auto *result = static_cast<unsigned char *>(std::malloc(length));
    std::memcpy(result, packed, length);
    Lut3dPtr lut(reader(path));
    for (int c = 0; c < 4; ++c)
        lut->channelMap[c] = uint8_t(c);
    lut->step = channels;
    oracle::apply(*lut, packed, result, width, height, channels * width);
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(height, width, CV_8UC3, result), bgr, cv::COLOR_RGB2BGR);
    std::free(result);
    std::free(packed);
    return bgr;
}

class ApplyLutFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int size = 25;
        const std::string text = luttest::cubeText(
            size, [](int r, int g, int b) { return luttest::curvedPoint(size, r, g, b); });
        m_cube = m_folder.write("look.cube", text);
        m_upperCube = m_folder.write("look.CUBE", text);
    }

    luttest::TempFolder m_folder;
    std::string m_cube;
    std::string m_upperCube;
};

TEST_F(ApplyLutFile, GivesTheBytesOfTheDocumentedRoundTrip)
{
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(17, 3), cv::Size(640, 480)}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const cv::Mat image = photo(size.height, size.width);
        const cv::Mat before = image.clone();
        StdoutCapture capture;
        const cv::Mat result = applyLutFile(image, m_cube.c_str());
        EXPECT_EQ(capture.text(), "");
        EXPECT_TRUE(sameImage(result, mapThroughPackedRgb(image, m_cube.c_str(), readLutCube)));
        EXPECT_TRUE(sameImage(image, before)) << "the input was written";
        EXPECT_NE(result.data, image.data);
        if (image.total() > 1) {
            EXPECT_FALSE(sameImage(result, image)) << "the look changed nothing";
        }
    }
}

TEST_F(ApplyLutFile, PicksTheReaderByTheExtensionIgnoringCase)
{
    const std::string size2 = "LUT_3D_SIZE 2\n" + luttest::repeatLine(8, "0.5 0.25 0.75\n");
    const std::string size2Dat = "3DLUTSIZE 2\n" + luttest::repeatLine(8, "0.5 0.25 0.75\n");
    const std::string m3d = "in 8\nout 5\nvalues r g b\n" + luttest::repeatLine(8, "2 1 3\n");
    const std::string threeDl = "header\n" + luttest::repeatLine(4913, "2048 1024 3072\n");
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"look.cube", size2},
        {"look.CUBE", size2},
        {"look.Cube", size2},
        {"look.dat", size2Dat},
        {"look.DAT", size2Dat},
        {"look.3dl", threeDl},
        {"look.3DL", threeDl},
        {"look.m3d", m3d},
        {"look.M3D", m3d},
        {"my.folder.v2/look.cube", size2},
    };
    const cv::Mat image = photo(4, 5);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (name.find('/') != std::string::npos)
            ::mkdir((m_folder.path() + "/" + name.substr(0, name.find('/'))).c_str(), 0700);
        const std::string path = m_folder.write(name, c.text);
        StdoutCapture capture;
        const cv::Mat result = applyLutFile(image, path.c_str());
        EXPECT_EQ(capture.text(), "");
        // Every table holds (0.5, 0.25, 0.75) at all points: B 191, G 63, R 127
        // (or one level lower where the weights add up to a hair under 1).
        ASSERT_EQ(result.type(), CV_8UC3);
        const cv::Vec3b p = result.at<cv::Vec3b>(2, 3);
        EXPECT_NEAR(p[0], 191, 1);
        EXPECT_NEAR(p[1], 63, 1);
        EXPECT_NEAR(p[2], 127, 1);
    }
}

TEST_F(ApplyLutFile, ReturnsAnUnchangedCopyWithTheDocumentedMessages)
{
    const std::string bad = m_folder.write("bad.cube", "LUT_3D_SIZE 99\n");
    const std::string shortDat = m_folder.write("short.dat", "3DLUTSIZE 2\n1 1 1\n");
    ::mkdir((m_folder.path() + "/looks.d").c_str(), 0700);
    const std::string noDotInName = m_folder.write("looks.d/look", "LUT_3D_SIZE 2\n");
    const struct {
        const char *name;
        std::string path;
        bool nullPath;
        std::string output;
    } cases[] = {
        {"null path", "", true, ""},
        {"no dot anywhere", "looks/look", false, "Unable to guess the format from the extension\n"},
        {"dot only in a folder name", noDotInName, false, "Unrecognized '.d/look' file type\n"},
        {"unknown extension", m_folder.path() + "/look.png", false,
            "Unrecognized '.png' file type\n"},
        {"longer extension", m_folder.path() + "/look.cubes", false,
            "Unrecognized '.cubes' file type\n"},
        {"empty extension", m_folder.path() + "/look.", false, "Unrecognized '.' file type\n"},
        {"missing file", m_folder.path() + "/missing.cube", false, ""},
        {"malformed file", bad, false, "Too large or invalid 3D LUT size\n"},
        {"short file", shortDat, false, "Unexpected EOF\n"},
    };
    const cv::Mat image = photo(6, 7);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StdoutCapture capture;
        const cv::Mat result = applyLutFile(image, c.nullPath ? nullptr : c.path.c_str());
        EXPECT_EQ(capture.text(), c.output);
        EXPECT_TRUE(sameImage(result, image));
        EXPECT_NE(result.data, image.data) << "the result must have its own pixels";
    }
}

TEST_F(ApplyLutFile, EmptyImageGivesAnEmptyResult)
{
    const cv::Mat empties[] = {cv::Mat(), cv::Mat(0, 5, CV_8UC3), cv::Mat(5, 0, CV_8UC3)};
    for (const cv::Mat &image : empties) {
        StdoutCapture capture;
        EXPECT_TRUE(applyLutFile(image, m_cube.c_str()).empty());
        EXPECT_EQ(capture.text(), "load: wenjian fail!\n");
    }
}

TEST_F(ApplyLutFile, ReadingAndMappingApartGiveTheSameBytesAndMessages)
{
    const std::string bad = m_folder.write("bad.cube", "LUT_3D_SIZE 99\n");
    const struct {
        const char *name;
        std::string path;
        bool nullPath;
    } cases[] = {
        {"look", m_cube, false},
        {"upper-case extension", m_upperCube, false},
        {"null path", "", true},
        {"no dot anywhere", "looks/look", false},
        {"unknown extension", m_folder.path() + "/look.png", false},
        {"missing file", m_folder.path() + "/missing.cube", false},
        {"malformed file", bad, false},
    };
    cv::Mat grey;
    cv::cvtColor(photo(11, 13), grey, cv::COLOR_BGR2GRAY);
    const cv::Mat images[] = {photo(11, 13), grey};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const char *path = c.nullPath ? nullptr : c.path.c_str();
        for (const cv::Mat &image : images) {
            StdoutCapture whole;
            const cv::Mat expected = applyLutFile(image, path);
            const std::string expectedOutput = whole.text();

            StdoutCapture apart;
            Lut3dPtr table = readLutFile(path);
            const cv::Mat result = applyLutTable(image, table.get());
            EXPECT_EQ(apart.text(), expectedOutput);
            EXPECT_TRUE(sameImage(result, expected));
            EXPECT_NE(result.data, image.data);
        }
    }
    StdoutCapture capture;
    Lut3dPtr table = readLutFile(m_cube.c_str());
    EXPECT_TRUE(applyLutTable(cv::Mat(), table.get()).empty());
    EXPECT_EQ(capture.text(), "load: wenjian fail!\n");
}

TEST_F(ApplyLutFile, OtherImageTypesAreBroughtTo8BitBgrFirst)
{
    const cv::Mat bgr = photo(9, 21);
    cv::Mat grey, bgra, bgr16, grey16, bgrFloat, greyAlpha, fiveChannels;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    bgr.convertTo(bgr16, CV_16U, 257.0);
    grey.convertTo(grey16, CV_16U, 257.0);
    bgr.convertTo(bgrFloat, CV_32F, 1.0 / 255.0);
    cv::Mat greyPair[] = {grey, grey};
    cv::merge(greyPair, 2, greyAlpha);
    cv::Mat five[] = {grey, grey, grey, grey, grey};
    cv::merge(five, 5, fiveChannels);
    cv::Mat greyBgr;
    cv::cvtColor(grey, greyBgr, cv::COLOR_GRAY2BGR);
    cv::Mat wide = photo(9, 40);
    const cv::Mat region = wide(cv::Rect(3, 0, 21, 9)); // rows not contiguous

    const struct {
        const char *name;
        cv::Mat image;
        cv::Mat asBgr; // what the image means as 8-bit BGR
    } cases[] = {
        {"grey", grey, greyBgr},
        {"BGRA", bgra, bgr},
        {"16-bit BGR", bgr16, bgr},
        {"16-bit grey", grey16, greyBgr},
        {"float BGR", bgrFloat, bgr},
        {"grey with alpha", greyAlpha, greyBgr},
        {"five channels", fiveChannels, greyBgr},
        {"region of a wider image", region, region.clone()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat before = c.image.clone();
        StdoutCapture capture;
        const cv::Mat result = applyLutFile(c.image, m_cube.c_str());
        EXPECT_EQ(capture.text(), "");
        EXPECT_TRUE(sameImage(result, applyLutFile(c.asBgr, m_cube.c_str())));
        EXPECT_TRUE(sameImage(c.image, before));
        // Unchanged, too, comes back as 8-bit BGR.
        EXPECT_TRUE(sameImage(applyLutFile(c.image, nullptr), c.asBgr));
    }
}

TEST(MatToRgbBytes, PacksRowsWithoutPaddingRedFirst)
{
    cv::Mat wide = photo(5, 12);
    const cv::Mat region = wide(cv::Rect(2, 1, 7, 3));
    int width = -1, height = -1, channels = -1;
    unsigned char *bytes = matToRgbBytes(region, width, height, channels);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(channels, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            const cv::Vec3b p = region.at<cv::Vec3b>(y, x);
            const unsigned char *q = bytes + (y * 7 + x) * 3;
            EXPECT_EQ(q[0], p[2]);
            EXPECT_EQ(q[1], p[1]);
            EXPECT_EQ(q[2], p[0]);
        }
    }
    std::free(bytes);
}

TEST(MatToRgbBytes, EmptyImageGivesNullAndLeavesTheOutputs)
{
    for (const cv::Mat &image : {cv::Mat(), cv::Mat(0, 4, CV_8UC3), cv::Mat(4, 0, CV_8UC3)}) {
        int width = 11, height = 12, channels = 13;
        EXPECT_EQ(matToRgbBytes(image, width, height, channels), nullptr);
        EXPECT_EQ(width, 11);
        EXPECT_EQ(height, 12);
        EXPECT_EQ(channels, 13);
    }
}

} // namespace
