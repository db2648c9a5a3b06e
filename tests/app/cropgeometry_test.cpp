#include "app/editor/cropframe.h"
#include "app/editor/cropgeometry.h"
#include "app/editor/picturearea.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << " x " << s.height();
}
QT_END_NAMESPACE

namespace {

const QSize kLarge = pictureArea(true);
const QSize kSmall = pictureArea(false);

TEST(PictureArea, TheTwoWindowSizes)
{
    EXPECT_EQ(kLarge, QSize(1545, 990));
    EXPECT_EQ(kSmall, QSize(1065, 718));
}

TEST(PictureArea, PicturesAreFittedNeverEnlargedAndCentredLikeALabelPixmap)
{
    const struct {
        QSize picture;
        bool large;
        QRect drawn;
    } cases[] = {
        {{1200, 800}, true, {172, 95, 1200, 800}},  // shown at its own size
        {{1200, 900}, true, {172, 45, 1200, 900}},
        {{1200, 1200}, true, {277, 0, 990, 990}},   // square preview: higher than the area
        {{660, 990}, true, {442, 0, 660, 990}},     // portrait preview
        {{1200, 800}, false, {0, 4, 1065, 710}},    // scaled to the width, never at x < 0
        {{1200, 900}, false, {54, 0, 957, 718}},    // to the width, then to the height
        {{1200, 1200}, false, {173, 0, 718, 718}},
        {{660, 990}, false, {293, 0, 479, 718}},    // 478.67 rounds to 479
        {{1200, 801}, true, {172, 95, 1200, 801}},  // 990/2 - 801/2 = 95, as the label draws it
        {{300, 200}, false, {382, 259, 300, 200}},  // small pictures stay small
        {{5000, 2}, false, {0, 359, 1065, 1}},      // never thinner than a pixel
        {{0, 0}, true, {772, 495, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height()
                                        << (c.large ? " large" : " small"));
        const QSize area = c.large ? kLarge : kSmall;
        EXPECT_EQ(fittedPictureSize(c.picture, area), c.drawn.size());
        EXPECT_EQ(pictureRect(c.picture, area), c.drawn);
    }
}

// A frame laid out for a picture drawn in an area, as the label does it.
QRect initialFrame(const QSize &preview, const QSize &area, int ratio)
{
    CropFrame frame;
    frame.setRatio(ratio);
    frame.reset(pictureRect(preview, area));
    return frame.cropRect();
}

TEST(CropRectInPreview, AnUntouchedFreeFrameCropsNothingInBothWindowSizes)
{
    const QSize previews[] = {{1200, 800}, {1200, 900}, {1200, 1200}, {660, 990}, {1200, 801},
                              {990, 989},  {300, 200},  {1200, 55},   {37, 990}};
    for (const QSize &preview : previews) {
        for (const QSize &area : {kLarge, kSmall}) {
            SCOPED_TRACE(testing::Message() << preview.width() << "x" << preview.height() << " in "
                                            << area.width() << "x" << area.height());
            const auto mapped = cropRectInPreview(initialFrame(preview, area, 0), preview, area);
            ASSERT_TRUE(mapped.has_value());
            EXPECT_EQ(*mapped, QRect(QPoint(0, 0), preview));
        }
    }
}

TEST(CropRectInPreview, LockedRatioFramesMapInsideThePreviewWithTheirRatio)
{
    const double ratios[CropFrame::kRatioCount] = {0, 1, 5.0 / 4, 7.0 / 5, 3.0 / 2, 16.0 / 9,
                                                    4.0 / 5, 5.0 / 7, 2.0 / 3, 9.0 / 16};
    for (const QSize &preview : {QSize(1200, 900), QSize(660, 990), QSize(1200, 1200)}) {
        for (const QSize &area : {kLarge, kSmall}) {
            for (int ratio = 1; ratio < CropFrame::kRatioCount; ++ratio) {
                SCOPED_TRACE(testing::Message() << preview.width() << "x" << preview.height() << " in "
                                                << area.width() << " ratio " << ratio);
                const auto mapped = cropRectInPreview(initialFrame(preview, area, ratio), preview, area);
                ASSERT_TRUE(mapped.has_value());
                EXPECT_TRUE(QRect(QPoint(0, 0), preview).contains(*mapped));
                // It touches two opposite edges of the preview.
                EXPECT_TRUE(mapped->width() == preview.width() || mapped->height() == preview.height());
                EXPECT_NEAR(double(mapped->width()) / mapped->height(), ratios[ratio], 0.01);
            }
        }
    }
}

TEST(CropRectInPreview, MapsClipsAndRefuses)
{
    const QSize p(1200, 900); // the preview of a 4000 x 3000 photo
    const struct {
        const char *what;
        QRect frame;
        bool large;
        std::optional<QRect> expected;
    } cases[] = {
        {"moved and resized", {272, 145, 600, 400}, true, QRect(100, 100, 600, 400)},
        {"small window, scaled by 1200/957 and 900/718", {154, 100, 300, 200}, false,
         QRect(125, 125, 377, 251)},
        {"left offset 1 becomes 0", {173, 146, 600, 400}, true, QRect(0, 101, 600, 400)},
        {"top offset 1 becomes 0", {272, 46, 600, 400}, true, QRect(100, 0, 600, 400)},
        {"both 1: only the left one changes", {173, 46, 600, 400}, true, QRect(0, 1, 600, 400)},
        {"starts left of the picture: clipped", {100, 45, 600, 900}, true, QRect(0, 0, 528, 900)},
        {"reaches past the right edge: clipped", {772, 45, 700, 900}, true, QRect(600, 0, 600, 900)},
        {"reaches past the bottom: clipped", {172, 500, 600, 900}, true, QRect(0, 455, 600, 445)},
        {"starts above the picture: clipped", {172, 0, 600, 400}, true, QRect(0, 0, 600, 355)},
        {"starts left and reaches the right edge", {100, 45, 1400, 900}, true, std::nullopt},
        {"starts above and reaches the bottom", {172, 0, 600, 990}, true, std::nullopt},
        {"right of the picture", {1400, 45, 100, 100}, true, std::nullopt},
        {"starts at the right edge", {1372, 45, 100, 100}, true, std::nullopt},
        {"below the picture", {172, 950, 100, 30}, true, std::nullopt},
        {"left of the picture", {0, 45, 100, 100}, true, std::nullopt},
        {"zero width", {500, 95, 0, 800}, true, std::nullopt},
        {"inverted: a side dragged past its opposite", {500, 95, -200, 800}, true, std::nullopt},
        {"inverted height", {272, 500, 300, -100}, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cropRectInPreview(c.frame, p, c.large ? kLarge : kSmall), c.expected);
    }
}

TEST(CropRectInPreview, NoPictureIsRefused)
{
    EXPECT_EQ(cropRectInPreview(QRect(0, 0, 100, 100), QSize(0, 0), kLarge), std::nullopt);
    EXPECT_EQ(cropRectInPreview(QRect(0, 0, 100, 100), QSize(100, 0), kLarge), std::nullopt);
}

} // namespace
