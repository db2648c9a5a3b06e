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
QT_END_NAMESPACE

namespace {

enum Ratio { Free = 0, Square = 1, Wide16x9 = 5 };

struct CropFrameTest : ::testing::Test {
    CropFrame frame;

    // The frame laid out for a preview of `preview` pixels as the picture
    // label lays it out in the large or small window.
    void layOut(const QSize &preview, bool large, int ratio)
    {
        ASSERT_TRUE(frame.setRatio(ratio));
        frame.reset(pictureRect(preview, pictureArea(large)));
    }
    // Pointer comes to `at` (hover) and presses there.
    void grab(const QPoint &at)
    {
        frame.hover(at);
        frame.press(at);
    }
    void dragTo(const QPoint &at) { frame.drag(at); }
};

TEST_F(CropFrameTest, InitialFrameOfEveryRatioInBothWindowSizes)
{
    // A 1200 x 800 preview: drawn at (172, 95, 1200, 800) in the large window
    // and at (0, 4, 1065, 710) in the small one.
    const QRect large[CropFrame::kRatioCount] = {
        {172, 95, 1200, 800}, {372, 95, 800, 800}, {272, 95, 1000, 800}, {212, 95, 1120, 800},
        {172, 95, 1200, 800}, {172, 157, 1200, 675}, {452, 95, 640, 800}, {486, 95, 571, 800},
        {505, 95, 533, 800},  {547, 95, 450, 800},
    };
    const QRect small[CropFrame::kRatioCount] = {
        {0, 4, 1065, 710},  {177, 4, 710, 710}, {88, 4, 887, 710},  {35, 4, 994, 710},
        {0, 4, 1065, 710},  {0, 59, 1065, 599}, {248, 4, 568, 710}, {278, 4, 507, 710},
        {295, 4, 473, 710}, {332, 4, 399, 710},
    };
    for (int ratio = 0; ratio < CropFrame::kRatioCount; ++ratio) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        layOut(QSize(1200, 800), true, ratio);
        EXPECT_EQ(frame.imageRect(), QRect(172, 95, 1200, 800));
        EXPECT_EQ(frame.cropRect(), large[ratio]);
        layOut(QSize(1200, 800), false, ratio);
        EXPECT_EQ(frame.imageRect(), QRect(0, 4, 1065, 710));
        EXPECT_EQ(frame.cropRect(), small[ratio]);
    }
}

TEST_F(CropFrameTest, RatiosOutsideTheTableAreIgnored)
{
    ASSERT_TRUE(frame.setRatio(Wide16x9));
    for (int index : {10, -1}) {
        EXPECT_FALSE(frame.setRatio(index));
        EXPECT_EQ(frame.ratio(), Wide16x9);
    }
}

TEST_F(CropFrameTest, GripBandsSurroundTheFrame)
{
    frame.setCropRect(172, 95, 1200, 800);
    EXPECT_EQ(frame.outerRect(), QRect(152, 75, 1240, 840));
    EXPECT_EQ(frame.innerRect(), QRect(192, 115, 1160, 760));
    const QRect bands[8] = {
        {152, 75, 40, 40},   {192, 75, 1160, 40},  {1351, 75, 40, 40}, {1351, 115, 40, 760},
        {1351, 874, 40, 40}, {192, 874, 1160, 40}, {152, 874, 40, 40}, {152, 115, 40, 760},
    };
    for (int h = 0; h < 8; ++h) {
        SCOPED_TRACE(testing::Message() << "handle " << h);
        EXPECT_EQ(frame.handleRect(h), bands[h]);
    }
}

TEST_F(CropFrameTest, HoverFindsTheGripAndItsCursor)
{
    const struct {
        QPoint at;
        int handle; // the remembered grip afterwards
        Qt::CursorShape free;
        Qt::CursorShape locked;
    } cases[] = {
        {{160, 80}, CropFrame::TopLeftHandle, Qt::SizeFDiagCursor, Qt::SizeFDiagCursor},
        {{600, 80}, CropFrame::TopHandle, Qt::SizeVerCursor, Qt::ArrowCursor},
        {{1380, 80}, CropFrame::TopRightHandle, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor},
        {{1380, 400}, CropFrame::RightHandle, Qt::SizeHorCursor, Qt::ArrowCursor},
        {{1380, 900}, CropFrame::BottomRightHandle, Qt::SizeFDiagCursor, Qt::SizeFDiagCursor},
        {{600, 900}, CropFrame::BottomHandle, Qt::SizeVerCursor, Qt::ArrowCursor},
        {{160, 900}, CropFrame::BottomLeftHandle, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor},
        {{160, 400}, CropFrame::LeftHandle, Qt::SizeHorCursor, Qt::ArrowCursor},
        {{191, 114}, CropFrame::TopLeftHandle, Qt::SizeFDiagCursor, Qt::SizeFDiagCursor},
        {{192, 114}, CropFrame::TopHandle, Qt::SizeVerCursor, Qt::ArrowCursor},
        // The move area: the grip found before is kept.
        {{192, 115}, CropFrame::TopHandle, Qt::SizeAllCursor, Qt::SizeAllCursor},
        // Outside the frame's grips: arrow, the grip is kept.
        {{151, 400}, CropFrame::TopHandle, Qt::ArrowCursor, Qt::ArrowCursor},
        // Last column of the outer ring lies in no band: the grip is kept.
        {{1391, 400}, CropFrame::TopHandle, Qt::SizeVerCursor, Qt::ArrowCursor},
    };
    for (int ratio : {int(Free), int(Wide16x9)}) {
        CropFrame f;
        f.setRatio(ratio);
        f.setCropRect(172, 95, 1200, 800);
        EXPECT_EQ(f.handle(), CropFrame::NoHandle);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " at " << c.at.x() << "," << c.at.y());
            EXPECT_EQ(f.hover(c.at), ratio == Free ? c.free : c.locked);
            EXPECT_EQ(f.handle(), c.handle);
        }
    }
}

TEST_F(CropFrameTest, MovingStaysOnThePictureAndDropsStepsThatWouldLeaveIt)
{
    for (bool large : {true, false}) {
        SCOPED_TRACE(large ? "large window" : "small window");
        layOut(QSize(1200, 800), large, Wide16x9); // full width, room above and below
        const QRect start = frame.cropRect();
        const QRect image = frame.imageRect();
        const QPoint c = start.center();
        grab(c);
        ASSERT_TRUE(frame.isMoving());

        dragTo(c + QPoint(0, 20));
        EXPECT_EQ(frame.cropRect(), start.translated(0, 20));
        // Diagonally into the left edge: dropped whole, no sliding down.
        dragTo(c + QPoint(-10, 60));
        EXPECT_EQ(frame.cropRect(), start.translated(0, 20));
        // The pointer is the new reference: it follows again at once.
        dragTo(c + QPoint(-10, 65));
        EXPECT_EQ(frame.cropRect(), start.translated(0, 25));
        // Down to the picture's bottom edge exactly, then one pixel more.
        const int room = image.bottom() - frame.cropRect().bottom();
        dragTo(c + QPoint(-10, 65 + room));
        EXPECT_EQ(frame.cropRect().bottom(), image.bottom());
        dragTo(c + QPoint(-10, 66 + room));
        EXPECT_EQ(frame.cropRect().bottom(), image.bottom());
        frame.release();
        EXPECT_FALSE(frame.isPressing());
        EXPECT_FALSE(frame.isMoving());
        // The grips follow the frame after the release.
        EXPECT_EQ(frame.handleRect(CropFrame::TopLeftHandle).topLeft(),
                  frame.cropRect().topLeft() - QPoint(20, 20));
    }
}

TEST_F(CropFrameTest, AFrameUnder41PixelsCanOnlyBeResized)
{
    const struct {
        QRect rect;
        bool moves;
    } cases[] = {
        {{300, 300, 41, 200}, true},  {{300, 300, 40, 200}, false}, {{300, 300, 39, 200}, false},
        {{300, 300, 200, 41}, true},  {{300, 300, 200, 40}, false}, {{300, 300, 200, 25}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.width() << " x " << c.rect.height());
        CropFrame f;
        f.reset(QRect(172, 95, 1200, 800));
        f.setCropRect(c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height());
        const QPoint middle(c.rect.x() + c.rect.width() / 2, c.rect.y() + c.rect.height() / 2);
        const Qt::CursorShape cursor = f.hover(middle);
        f.press(middle);
        EXPECT_TRUE(f.isPressing());
        EXPECT_EQ(f.isMoving(), c.moves);
        EXPECT_EQ(cursor == Qt::SizeAllCursor, c.moves);
        f.drag(middle + QPoint(5, 5));
        if (c.moves)
            EXPECT_EQ(f.cropRect(), c.rect.translated(5, 5));
        else
            EXPECT_NE(f.cropRect(), c.rect.translated(5, 5));
    }
}

TEST_F(CropFrameTest, FreeGripsMoveTheirSidesAndThePointerIsKeptOnThePicture)
{
    // The whole 1200 x 800 picture in the large window: left 172, top 95,
    // stored far corner (1372, 895).
    const struct {
        int handle;
        QPoint grabAt;
        QPoint to;
        QRect expected;
    } cases[] = {
        {CropFrame::TopLeftHandle, {165, 90}, {600, 400}, {600, 400, 773, 496}},
        {CropFrame::TopHandle, {600, 85}, {600, 400}, {172, 400, 1200, 495}},
        {CropFrame::TopRightHandle, {1380, 85}, {600, 400}, {172, 400, 429, 496}},
        {CropFrame::RightHandle, {1380, 400}, {600, 400}, {172, 95, 428, 800}},
        {CropFrame::BottomRightHandle, {1380, 900}, {600, 400}, {172, 95, 428, 305}},
        {CropFrame::BottomHandle, {600, 900}, {600, 400}, {172, 95, 1200, 305}},
        {CropFrame::BottomLeftHandle, {165, 900}, {600, 400}, {600, 95, 772, 305}},
        {CropFrame::LeftHandle, {165, 400}, {600, 400}, {600, 95, 772, 800}},
        // Far off the picture: the pointer is clamped to its last pixel.
        {CropFrame::BottomRightHandle, {1380, 900}, {3000, 3000}, {172, 95, 1199, 799}},
        {CropFrame::TopLeftHandle, {165, 90}, {-50, -50}, {172, 95, 1201, 801}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " to " << c.to.x() << "," << c.to.y());
        CropFrame f;
        f.reset(QRect(172, 95, 1200, 800));
        f.hover(c.grabAt);
        ASSERT_EQ(f.handle(), c.handle);
        f.press(c.grabAt);
        f.drag(c.to);
        EXPECT_EQ(f.cropRect(), c.expected);
        f.release();
        EXPECT_EQ(f.cropRect(), c.expected);
    }
}

TEST_F(CropFrameTest, FreeCornerThenEdgeKeepsTheCornerWhereTheFirstDragLeftIt)
{
    layOut(QSize(1200, 800), true, Free);
    grab(QPoint(1380, 900));
    dragTo(QPoint(1000, 600));
    frame.release();
    ASSERT_EQ(frame.cropRect(), QRect(172, 95, 828, 505));
    grab(QPoint(500, 85));
    ASSERT_EQ(frame.handle(), CropFrame::TopHandle);
    dragTo(QPoint(500, 200));
    frame.release();
    EXPECT_EQ(frame.cropRect(), QRect(172, 200, 828, 400));
}

TEST_F(CropFrameTest, ASideDraggedPastItsOppositeStaysInverted)
{
    for (bool large : {true, false}) {
        SCOPED_TRACE(large ? "large window" : "small window");
        const QSize preview(1200, 800);
        layOut(preview, large, Free);
        const QRect image = frame.imageRect();
        const int middle = image.center().y();
        grab(QPoint(image.left() - 10, middle));
        dragTo(QPoint(image.left() + 300, middle));
        frame.release();
        ASSERT_EQ(frame.cropRect().left(), image.left() + 300);

        grab(QPoint(image.right() + 10, middle));
        ASSERT_EQ(frame.handle(), CropFrame::RightHandle);
        dragTo(QPoint(image.left() + 100, middle));
        EXPECT_EQ(frame.cropRect().width(), -200);
        frame.release();
        EXPECT_EQ(frame.cropRect(), QRect(image.left() + 300, image.top(), -200, image.height()));
        // Confirming such a frame is refused.
        EXPECT_EQ(cropRectInPreview(frame.cropRect(), preview, pictureArea(large)), std::nullopt);
    }
}

TEST_F(CropFrameTest, LockedCornersMoveInWholeUnitsLedByTheirAxis)
{
    // Offsets of the pointer from the dragged corner and the change of the
    // frame's width and height they give.
    const struct {
        int ratio;
        QPoint pointer;
        QPoint change;
    } steps[] = {
        // 16:9: nothing until 9 px of vertical travel, then steps of 16 x 9;
        // the horizontal travel only gives the direction (0 counts as left).
        {Wide16x9, {-71, -8}, {0, 0}},
        {Wide16x9, {-71, -9}, {-16, -9}},
        {Wide16x9, {0, -26}, {-32, -18}},
        {Wide16x9, {-5, -44}, {-64, -36}},
        // 1:1: every vertical pixel counts.
        {Square, {-100, -1}, {-1, -1}},
        {Square, {-3, -40}, {-40, -40}},
        {Square, {0, -7}, {-7, -7}},
        {Square, {-50, 0}, {-7, -7}}, // no vertical travel: nothing changes
    };
    for (bool large : {true, false}) {
        for (int ratio : {int(Wide16x9), int(Square)}) {
            SCOPED_TRACE(testing::Message() << (large ? "large" : "small") << " ratio " << ratio);
            layOut(QSize(1200, 800), large, ratio);
            const QRect start = frame.cropRect();
            const QPoint corner = start.bottomRight();
            grab(corner);
            ASSERT_EQ(frame.handle(), CropFrame::BottomRightHandle);
            for (const auto &s : steps) {
                if (s.ratio != ratio)
                    continue;
                SCOPED_TRACE(testing::Message() << "pointer " << s.pointer.x() << "," << s.pointer.y());
                dragTo(corner + s.pointer);
                EXPECT_EQ(frame.cropRect(), start.adjusted(0, 0, s.change.x(), s.change.y()));
            }
            frame.release();
        }
    }
}

TEST_F(CropFrameTest, LockedCornerDraggedOffThePictureGrowsUnitByUnitToItsEdge)
{
    const struct {
        int handle;
        QPoint inward; // signs of the direction into the frame
    } corners[] = {
        {CropFrame::TopLeftHandle, {1, 1}},
        {CropFrame::TopRightHandle, {-1, 1}},
        {CropFrame::BottomRightHandle, {-1, -1}},
        {CropFrame::BottomLeftHandle, {1, -1}},
    };
    const auto cornerOf = [](const QRect &r, int handle) {
        switch (handle) {
        case CropFrame::TopLeftHandle:
            return r.topLeft();
        case CropFrame::TopRightHandle:
            return r.topRight();
        case CropFrame::BottomRightHandle:
            return r.bottomRight();
        default:
            return r.bottomLeft();
        }
    };
    for (bool large : {true, false}) {
        for (const auto &k : corners) {
            SCOPED_TRACE(testing::Message() << (large ? "large" : "small") << " handle " << k.handle);
            layOut(QSize(1200, 800), large, Wide16x9);
            const QRect start = frame.cropRect();
            const QPoint corner = cornerOf(start, k.handle);
            grab(corner);
            ASSERT_EQ(frame.handle(), k.handle);
            // Ten units into the frame...
            dragTo(corner + QPoint(k.inward.x(), 90 * k.inward.y()));
            const QRect shrunk = frame.cropRect();
            EXPECT_EQ(cornerOf(shrunk, k.handle), corner + QPoint(160 * k.inward.x(), 90 * k.inward.y()));
            // ...then off the picture: one unit back per movement.
            const QPoint outside = corner - QPoint(130 * k.inward.x(), 130 * k.inward.y());
            for (int move = 1; move <= 12; ++move) {
                SCOPED_TRACE(testing::Message() << "movement " << move);
                dragTo(outside + QPoint(move % 2, 0));
                const int units = move < 10 ? 10 - move : 0;
                EXPECT_EQ(cornerOf(frame.cropRect(), k.handle),
                          corner + QPoint(16 * units * k.inward.x(), 9 * units * k.inward.y()));
            }
            EXPECT_EQ(frame.cropRect(), start);
            frame.release();
        }
    }
}

TEST_F(CropFrameTest, LockedTargetAboveTheFrameFollowsTheRatioTable)
{
    // Top-left corner of the full-width 16:9 frame dragged up and right: the
    // target lies above the frame, so the corner moves by (+|dx|, +|dy|).
    layOut(QSize(1200, 800), true, Wide16x9);
    grab(QPoint(172, 157));
    dragTo(QPoint(400, 100)); // dy -57 -> 6 units: (96, 54)
    EXPECT_EQ(frame.cropRect(), QRect(268, 211, 1104, 621));
}

TEST_F(CropFrameTest, LockedEdgesChangeNothing)
{
    layOut(QSize(1200, 800), true, Wide16x9);
    const QRect start = frame.cropRect();
    EXPECT_EQ(frame.hover(QPoint(1380, 400)), Qt::ArrowCursor);
    EXPECT_EQ(frame.handle(), CropFrame::RightHandle);
    frame.press(QPoint(1380, 400));
    dragTo(QPoint(900, 300));
    EXPECT_EQ(frame.cropRect(), start);
}

TEST_F(CropFrameTest, PressesOutsideOrDuringAPressStartNothing)
{
    layOut(QSize(1200, 800), true, Wide16x9);
    const QRect start = frame.cropRect();
    frame.press(QPoint(100, 50)); // outside the grips
    EXPECT_FALSE(frame.isPressing());
    dragTo(QPoint(300, 300));
    EXPECT_EQ(frame.cropRect(), start);

    const QPoint c = start.center();
    grab(c);
    frame.press(c + QPoint(100, 0)); // a second button: ignored
    dragTo(c + QPoint(0, 10));
    EXPECT_EQ(frame.cropRect(), start.translated(0, 10));
}

} // namespace
