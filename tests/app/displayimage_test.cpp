#include "app/editor/displayimage.h"
#include "app/editor/picturearea.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

TEST(DisplayImage, EveryImageTypeIsShownAsRgb)
{
    const struct {
        const char *what;
        cv::Mat image;
        QColor expected;
    } cases[] = {
        {"BGR", cv::Mat(2, 3, CV_8UC3, cv::Scalar(10, 20, 30)), QColor(30, 20, 10)},
        {"grey", cv::Mat(2, 3, CV_8UC1, cv::Scalar(77)), QColor(77, 77, 77)},
        {"BGRA", cv::Mat(2, 3, CV_8UC4, cv::Scalar(10, 20, 30, 0)), QColor(30, 20, 10)},
        {"16-bit", cv::Mat(2, 3, CV_16UC3, cv::Scalar(257 * 10, 257 * 20, 257 * 30)), QColor(30, 20, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = toDisplayImage(c.image);
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(image.pixelColor(2, 1), c.expected);
    }
    EXPECT_TRUE(toDisplayImage(cv::Mat()).isNull());
}

TEST(DisplayImage, TheCopyOwnsItsPixels)
{
    cv::Mat image(4, 4, CV_8UC3, cv::Scalar(0, 0, 255));
    const QImage shown = toDisplayImage(image);
    image.setTo(cv::Scalar(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(DisplayImage, PixmapsAreFittedToTheArea)
{
    const cv::Mat preview(900, 1200, CV_8UC3, cv::Scalar(0, 128, 0));
    EXPECT_EQ(fittedPixmap(preview, pictureArea(true)).size(), QSize(1200, 900));
    EXPECT_EQ(fittedPixmap(preview, pictureArea(false)).size(), QSize(957, 718));
    EXPECT_EQ(fittedPixmap(preview, pictureArea(false)).toImage().pixelColor(478, 359), QColor(0, 128, 0));
    EXPECT_TRUE(fittedPixmap(cv::Mat(), pictureArea(true)).isNull());
    EXPECT_TRUE(fittedPixmap(preview, QSize(0, 0)).isNull());
}

} // namespace
