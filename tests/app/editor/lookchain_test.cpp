#include "app/editor/lookblend.h"
#include "app/editor/lookchain.h"
#include "app/editor/lutfilepath.h"
#include "lookfixtures.h"
#include "lut/applylutfile.h"

#include <QFile>
#include <QDir>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using namespace editortest;

// The weighted sum the chain must use, straight from the library.
cv::Mat weighted(const cv::Mat &source, const cv::Mat &mapped, int strength)
{
    const double w = double(float(strength) / 100.0f);
    cv::Mat result;
    cv::addWeighted(source, 1.0 - w, mapped, w, 0.0, result);
    return result;
}

LookSelection selection(int category, int top, int mid, int down, int topStrength = 100,
    int midStrength = 100, int downStrength = 100)
{
    LookSelection looks;
    looks.category = category;
    looks.ids = {{top, mid, down}};
    looks.strengths = {{topStrength, midStrength, downStrength}};
    return looks;
}

class LookChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every category's looks exist, each mapping to a colour of its own,
        // so a result shows which files ran and in which order.
        for (int category = 0; category < 6; ++category)
            writeConstantLooks(m_folder, category);
    }

    cv::Mat look(int category, int fileNumber) const
    {
        return flat(m_original.rows, m_original.cols, lookColour(category, fileNumber));
    }

    const QString m_folder = lutFolder();
    const cv::Mat m_original = photo(30, 40);
};

TEST_F(LookChain, LooksLieInThePerUserTemporaryFolder)
{
    EXPECT_EQ(lutFolder(), QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/ZEFA");
    EXPECT_EQ(lutFilePath("/t/ZEFA", 2, 5), "/t/ZEFA/2/5.CUBE");
    EXPECT_EQ(lutFilePath("/t/ZEFA", -1, 11), "/t/ZEFA/-1/11.CUBE");
}

TEST_F(LookChain, RunsTheCheckedGroupsFilesInChainOrder)
{
    const cv::Mat &original = m_original;
    const struct {
        const char *name;
        LookSelection looks;
        cv::Mat expected;
    } cases[] = {
        {"category 4, top 2 then bottom 3: 2.CUBE, then 11.CUBE on its result",
            selection(4, 2, -1, 3, 40, 100, 70),
            weighted(weighted(original, look(4, 2), 40), look(4, 11), 70)},
        {"all three groups: 1.CUBE, 6.CUBE, 19.CUBE", selection(0, 1, 2, 11, 30, 60, 20),
            weighted(weighted(weighted(original, look(0, 1), 30), look(0, 6), 60), look(0, 19), 20)},
        {"middle and bottom: 4.CUBE then 8.CUBE", selection(5, -1, 0, 0, 100, 55, 45),
            weighted(weighted(original, look(5, 4), 55), look(5, 8), 45)},
        {"only the middle group starts from the original", selection(3, -1, 1, -1, 100, 50, 100),
            weighted(original, look(3, 5), 50)},
        {"only the bottom group", selection(1, -1, -1, 7, 100, 100, 35),
            weighted(original, look(1, 15), 35)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat result = renderLookChain(original, c.looks, m_folder);
        EXPECT_TRUE(sameImage(result, c.expected));
        EXPECT_NE(result.data, original.data);
    }
    // The order is visible: the same two files the other way round differ.
    EXPECT_FALSE(sameImage(renderLookChain(original, selection(4, 2, -1, 3, 40, 100, 70), m_folder),
        weighted(weighted(original, look(4, 11), 70), look(4, 2), 40)));
    EXPECT_TRUE(sameImage(original, photo(30, 40))) << "the original is never written";
}

TEST_F(LookChain, StrengthZeroAndHundredGiveSourceAndMappedExactly)
{
    // A look that is not constant, so "mapped" is a real mapping.
    const QString path = writeLook(m_folder, 2, 9, curvedCube());
    const cv::Mat mapped = applyLutFile(m_original, QFile::encodeName(path).constData());
    ASSERT_FALSE(sameImage(mapped, m_original));

    EXPECT_TRUE(sameImage(renderLookChain(m_original, selection(2, -1, -1, 1, 100, 100, 0), m_folder),
        m_original));
    EXPECT_TRUE(sameImage(renderLookChain(m_original, selection(2, -1, -1, 1), m_folder), mapped));
    // White stays white, black stays black: no level is added at either end.
    const cv::Mat extremes = flat(2, 2, cv::Vec3b(255, 255, 255));
    extremes.row(1).setTo(cv::Scalar(0, 0, 0));
    EXPECT_TRUE(sameImage(blendLutResult(extremes, extremes, 0), extremes));
    EXPECT_TRUE(sameImage(blendLutResult(extremes, extremes, 37), extremes));
}

TEST_F(LookChain, EachStepIsApplyLutFileThenTheWeightedSum)
{
    // Real mappings, on an image of several bands with odd sizes, whole and
    // as a region of a wider image (as a save renders a crop).
    const QString top = writeLook(m_folder, 0, 3, curvedCube());
    const QString bottom = writeLook(m_folder, 0, 17, curvedCube());
    const cv::Mat wide = photo(333, 700);
    const cv::Mat sources[] = {photo(333, 517), wide(cv::Rect(91, 0, 517, 333))};
    for (const cv::Mat &source : sources) {
        SCOPED_TRACE(source.isContinuous() ? "whole image" : "region");
        cv::Mat expected = weighted(source, applyLutFile(source, QFile::encodeName(top).constData()), 37);
        expected = weighted(expected, applyLutFile(expected, QFile::encodeName(bottom).constData()), 83);
        EXPECT_TRUE(sameImage(renderLookChain(source, selection(0, 3, -1, 9, 37, 100, 83), m_folder), expected));
    }
}

TEST_F(LookChain, WithoutLooksTheOriginalItselfComesBack)
{
    const struct {
        const char *name;
        LookSelection looks;
    } cases[] = {
        {"no look checked", selection(4, -1, -1, -1)},
        {"no category in force", selection(-1, 2, 1, 3)},
        {"ids outside the groups", selection(4, 4, 4, 12)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat result = renderLookChain(m_original, c.looks, m_folder);
        EXPECT_EQ(result.data, m_original.data);
        EXPECT_EQ(result.size(), m_original.size());
    }
    EXPECT_TRUE(renderLookChain(cv::Mat(), selection(4, 2, -1, 3), m_folder).empty());
}

TEST_F(LookChain, AMissingOrBrokenLookGivesBackItsStepsSource)
{
    QFile::remove(lutFilePath(m_folder, 4, 2));
    writeLook(m_folder, 4, 5, "LUT_3D_SIZE 99\n");
    const QString elsewhere = m_folder + "/nowhere";
    const struct {
        const char *name;
        LookSelection looks;
        QString folder;
        cv::Mat expected;
    } cases[] = {
        {"missing file alone", selection(4, 2, -1, -1, 60), m_folder, m_original},
        {"missing, then a look", selection(4, 2, -1, 0, 60, 100, 50), m_folder,
            weighted(m_original, look(4, 8), 50)},
        {"a look, then a malformed file", selection(4, 0, 1, -1, 50, 80), m_folder,
            weighted(m_original, look(4, 0), 50)},
        {"folder of no category", selection(-1, 1, 1, 1), m_folder, m_original},
        {"no looks in that folder", selection(4, 0, -1, -1), elsewhere, m_original},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameImage(renderLookChain(m_original, c.looks, c.folder), c.expected));
    }
}

TEST_F(LookChain, AnOriginalOfAnotherTypeIsRenderedAs8BitBgr)
{
    cv::Mat grey, bgr;
    cv::cvtColor(m_original, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    const LookSelection looks = selection(1, 3, -1, -1, 25);
    EXPECT_TRUE(sameImage(renderLookChain(grey, looks, m_folder), weighted(bgr, look(1, 3), 25)));
}

} // namespace
