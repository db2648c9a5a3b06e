#include "app/editor/cropreplay.h"
#include "app/editor/lookchain.h"
#include "app/editor/lutfilepath.h"
#include "app/editor/previewsize.h"
#include "app/editor/savedpicturefile.h"
#include "app/editor/savereplay.h"
#include "lookfixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace editortest;

QVector<QRect> crops(std::initializer_list<QRect> rects)
{
    return QVector<QRect>(rects);
}

TEST(CropReplay, ScalesEachCropByTheInversePreviewFactorAndTruncates)
{
    const struct {
        const char *name;
        cv::Size full;
        QVector<QRect> history;
        cv::Rect kept;
    } cases[] = {
        {"no crop: the whole photo", {4000, 3000}, {}, {0, 0, 4000, 3000}},
        {"landscape, s = 3.3333333", {4000, 3000}, crops({QRect(100, 50, 600, 400)}),
            {333, 166, 2000, 1333}},
        {"portrait, s = 4.040404", {3000, 4000}, crops({QRect(10, 20, 300, 500)}),
            {40, 80, 1212, 2020}},
        {"a crop to the whole preview", {4000, 3000}, crops({QRect(0, 0, 1200, 900)}),
            {0, 0, 4000, 3000}},
        {"the second crop is relative to the first", {4000, 3000},
            crops({QRect(100, 100, 600, 400), QRect(60, 30, 300, 200)}),
            {333 + 200, 333 + 100, 1000, 666}},
        {"a crop down to the preview's bottom edge is clipped to the photo", {6000, 4003},
            crops({QRect(0, 401, 1200, 400)}), {0, 2005, 6000, 1998}},
        {"a second crop past the first region's edge is clipped to it", {6000, 4000},
            crops({QRect(0, 0, 600, 400), QRect(100, 100, 600, 400)}), {500, 500, 2500, 1500}},
        {"a crop that leaves nothing", {4000, 3000}, crops({QRect(1300, 0, 100, 100)}), {}},
        {"an empty crop", {4000, 3000}, crops({QRect(10, 10, 0, 50)}), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replayCrops(c.full, c.history), c.kept);
    }
}

class SaveReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_looks.category = 4;
        m_looks.ids = {{1, 3, 6}};           // 1.CUBE, 7.CUBE, 14.CUBE
        m_looks.strengths = {{70, 45, 90}};
        writeConstantLooks(m_folder, 4);
        writeLook(m_folder, 4, 1, curvedCube());
        writeLook(m_folder, 4, 14, curvedCube());
    }

    const QString m_folder = lutFolder();
    LookSelection m_looks;
    const cv::Mat m_full = photo(700, 1000); // preview factor 1.2, s = 0.8333333
};

TEST_F(SaveReplay, TheSavedFileHoldsTheChainOnTheCropsExactly)
{
    // Crops in preview pixels (1200 × 840), the second relative to the first.
    const QVector<QRect> history = crops({QRect(121, 61, 959, 719), QRect(31, 25, 601, 481)});
    // By hand: s = float(1 / 1.2f) = 0.8333333; 121·s = 100.83 -> 100, ...
    const cv::Rect first(100, 50, 799, 599);
    const cv::Rect second(25, 20, 500, 400);
    const cv::Mat expected = renderLookChain(m_full, m_looks, m_folder)(first)(second);

    const cv::Mat picture = renderSavedPicture(m_full, m_looks, history, m_folder);
    ASSERT_EQ(picture.size(), cv::Size(500, 400));

    setting options;
    options.saveDir = (QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/saved").toStdString();
    options.fileName = "edited";
    options.format = "TIFF";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(options.saveDir)));
    QString error;
    ASSERT_TRUE(writeSavedPicture(picture, options, &error)) << error.toStdString();
    const cv::Mat written = cv::imread(options.saveDir + "/edited.tiff", cv::IMREAD_UNCHANGED);
    EXPECT_TRUE(sameImage(written, expected));
    EXPECT_TRUE(sameImage(m_full, photo(700, 1000))) << "the original is never written";
}

TEST_F(SaveReplay, WithoutLooksTheOriginalIsCroppedAndOtherwiseWhole)
{
    const LookSelection none;
    const cv::Mat whole = renderSavedPicture(m_full, none, {}, m_folder);
    EXPECT_TRUE(sameImage(whole, m_full));
    const cv::Mat cropped = renderSavedPicture(m_full, none, crops({QRect(13, 25, 121, 241)}), m_folder);
    EXPECT_TRUE(sameImage(cropped, m_full(cv::Rect(10, 20, 100, 200))));
    EXPECT_TRUE(renderSavedPicture(m_full, m_looks, crops({QRect(1300, 0, 10, 10)}), m_folder).empty());
    EXPECT_TRUE(renderSavedPicture(cv::Mat(), m_looks, {}, m_folder).empty());
}

TEST_F(SaveReplay, WhatIsSavedIsWhatThePreviewShows)
{
    // The preview render scaled up to the saved size differs from the saved
    // picture only by the detail the preview cannot hold: less than one level
    // on average in each channel.
    const cv::Mat full = [] {
        cv::Mat image = photo(1800, 2400);
        cv::GaussianBlur(image, image, cv::Size(0, 0), 3.0); // photo-like: no pixel-sized texture
        return image;
    }();
    const cv::Mat preview = makePreview(full);
    const QVector<QRect> history = crops({QRect(200, 100, 800, 600)});
    const cv::Mat shown = renderLookChain(preview, m_looks, m_folder)(cv::Rect(200, 100, 800, 600));
    const cv::Mat saved = renderSavedPicture(full, m_looks, history, m_folder);
    ASSERT_EQ(saved.size(), cv::Size(1600, 1200));
    cv::Mat shownScaledUp;
    cv::resize(shown, shownScaledUp, saved.size(), 0, 0, cv::INTER_LINEAR);
    const cv::Scalar meanDifference = cv::mean(cv::abs(cv::Mat_<cv::Vec3s>(saved) - cv::Mat_<cv::Vec3s>(shownScaledUp)));
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(meanDifference[c], 1.0) << "channel " << c; // measured 0.15 to 0.45 levels
}

} // namespace
