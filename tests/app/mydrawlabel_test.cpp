#include "app/editor/comparebuttonlook.h"
#include "app/editor/cropgeometry.h"
#include "app/editor/picturearea.h"
#include "app/widgets/mydrawlabel.h"
#include "app/window/windowsize.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

// Counts the style changes a widget goes through.
struct StyleChangeCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

// A picture label filling the picture area of the large or small window, as
// the editor page lays it out, shown, with a 1200 x 800 preview.
struct LabelTest : ::testing::Test {
    QWidget frame;
    MyDrawLabel *label = new MyDrawLabel(&frame);
    QLabel *original = label->findChild<QLabel *>(QStringLiteral("originalLabel"));
    QLabel *frameLabel = label->findChild<QLabel *>(QStringLiteral("frameLabel"));
    cv::Mat preview = cv::Mat(800, 1200, CV_8UC3, cv::Scalar(40, 120, 200));

    void SetUp() override
    {
        ASSERT_NE(original, nullptr);
        ASSERT_NE(frameLabel, nullptr);
        label->setMouseTracking(true);
        setWindowSize(true);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    void TearDown() override { windowMaximized = true; }

    void setWindowSize(bool large)
    {
        windowMaximized = large;
        const QSize area = pictureArea(large);
        frame.resize(area);
        label->setGeometry(QRect(QPoint(0, 0), area));
        label->updateCropRect();
    }
    // Sends a mouse event to `target` (the label or one of its children), in
    // that widget's coordinates.
    static void mouse(QWidget *target, QEvent::Type type, const QPoint &at,
                      Qt::MouseButtons buttons = Qt::NoButton)
    {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    void hover(const QPoint &at) { mouse(label, QEvent::MouseMove, at); }
    void drag(const QPoint &from, const QPoint &to)
    {
        hover(from);
        mouse(label, QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(label, QEvent::MouseMove, to, Qt::LeftButton);
        mouse(label, QEvent::MouseButtonRelease, to);
    }
    Qt::CursorShape cursor() const { return label->cursor().shape(); }
};

TEST_F(LabelTest, StartsWithBothOverlaysHiddenAndTheFreeFramePicture)
{
    EXPECT_TRUE(original->isHidden());
    EXPECT_TRUE(frameLabel->isHidden());
    EXPECT_FALSE(label->isCropEnabled());
    EXPECT_FALSE(label->isOriginalShown());
    ASSERT_FALSE(frameLabel->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(frameLabel->pixmap(Qt::ReturnByValue).size(), QSize(600, 400));
    EXPECT_TRUE(frameLabel->hasScaledContents());
    EXPECT_TRUE(frameLabel->hasMouseTracking());
}

TEST_F(LabelTest, PictureAndFrameLieWhereThePictureIsDrawnInBothWindowSizes)
{
    const struct {
        bool large;
        QRect drawn;
    } cases[] = {{true, {172, 95, 1200, 800}}, {false, {0, 4, 1065, 710}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.large ? "large window" : "small window");
        setWindowSize(c.large);
        label->setImage(preview);
        EXPECT_EQ(label->cropRectangle(), c.drawn);
        EXPECT_EQ(frameLabel->geometry(), c.drawn);
        ASSERT_FALSE(original->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_EQ(original->pixmap(Qt::ReturnByValue).size(), c.drawn.size());
        EXPECT_EQ(original->geometry(), label->rect());
        EXPECT_EQ(cropRectInPreview(label->cropRectangle(), QSize(1200, 800), pictureArea(c.large)),
                  QRect(0, 0, 1200, 800));
    }
}

TEST_F(LabelTest, SwitchingTheWindowSizeLaysTheFrameOutAfresh)
{
    label->setImage(preview);
    label->setCropRatio(5);
    label->setCropEnabled(true);
    const QRect large = label->cropRectangle();
    ASSERT_EQ(large, QRect(172, 157, 1200, 675));
    drag(large.center(), large.center() + QPoint(0, 30));
    ASSERT_EQ(label->cropRectangle(), large.translated(0, 30));

    setWindowSize(false);
    EXPECT_EQ(label->cropRectangle(), QRect(0, 59, 1065, 599));
    // The overlay follows the label's new size too.
    EXPECT_EQ(original->pixmap(Qt::ReturnByValue).size(), QSize(1065, 710));
    setWindowSize(true);
    EXPECT_EQ(label->cropRectangle(), large); // the adjusted frame is lost
}

TEST_F(LabelTest, RatioChangesFrameAndPicture)
{
    label->setImage(preview);
    const auto sideMark = [&] {
        // The free frame has a grip mark in the middle of its top side.
        return frameLabel->pixmap(Qt::ReturnByValue).toImage().pixelColor(300, 2).alpha() > 0;
    };
    EXPECT_TRUE(sideMark());
    label->setCropRatio(6);
    EXPECT_EQ(label->cropRectangle(), QRect(452, 95, 640, 800));
    EXPECT_FALSE(sideMark());
    for (int index : {10, -1}) {
        label->setCropRatio(index);
        EXPECT_EQ(label->cropRatio(), 6);
        EXPECT_EQ(label->cropRectangle(), QRect(452, 95, 640, 800));
        EXPECT_FALSE(sideMark());
    }
    label->setCropRatio(0);
    EXPECT_EQ(label->cropRectangle(), QRect(172, 95, 1200, 800));
    EXPECT_TRUE(sideMark());
}

TEST_F(LabelTest, AnEmptyImageChangesNothing)
{
    label->setImage(preview);
    label->setImage(cv::Mat());
    EXPECT_EQ(label->cropRectangle(), QRect(172, 95, 1200, 800));
    EXPECT_EQ(original->pixmap(Qt::ReturnByValue).size(), QSize(1200, 800));
}

TEST_F(LabelTest, HoverCursorsAndMovesFollowTheMouseOnlyWhileCropping)
{
    label->setImage(preview);
    label->setCropRatio(5); // (172, 157, 1200, 675)
    const QRect start = label->cropRectangle();

    // Cropping off: the mouse does nothing to the frame.
    hover(QPoint(160, 150));
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
    drag(start.center(), start.center() + QPoint(0, 30));
    EXPECT_EQ(label->cropRectangle(), start);

    label->setCropEnabled(true);
    EXPECT_TRUE(frameLabel->isVisibleTo(label));
    const struct {
        QPoint at;
        Qt::CursorShape shape;
    } hovers[] = {
        {{160, 150}, Qt::SizeFDiagCursor}, {{1380, 150}, Qt::SizeBDiagCursor},
        {{1380, 840}, Qt::SizeFDiagCursor}, {{160, 840}, Qt::SizeBDiagCursor},
        {{600, 150}, Qt::ArrowCursor},      {{600, 400}, Qt::SizeAllCursor},
        {{50, 50}, Qt::ArrowCursor},
    };
    for (const auto &h : hovers) {
        SCOPED_TRACE(testing::Message() << h.at.x() << "," << h.at.y());
        hover(h.at);
        EXPECT_EQ(cursor(), h.shape);
    }

    // Pressed on the frame picture itself: the child passes the mouse on.
    const QPoint inFrame = frameLabel->mapFromParent(start.center());
    mouse(label, QEvent::MouseMove, start.center());
    mouse(frameLabel, QEvent::MouseButtonPress, inFrame, Qt::LeftButton);
    mouse(frameLabel, QEvent::MouseMove, inFrame + QPoint(0, 30), Qt::LeftButton);
    EXPECT_EQ(label->cropRectangle(), start.translated(0, 30));
    EXPECT_EQ(frameLabel->geometry(), start.translated(0, 30));
    mouse(frameLabel, QEvent::MouseButtonRelease, inFrame + QPoint(0, 30));
    EXPECT_EQ(cursor(), Qt::ArrowCursor);

    // Resizing by a corner.
    drag(start.translated(0, 30).bottomRight(), start.translated(0, 30).bottomRight() - QPoint(0, 18));
    EXPECT_EQ(label->cropRectangle(), QRect(172, 187, 1168, 657));
    EXPECT_EQ(frameLabel->geometry(), QRect(172, 187, 1168, 657));
}

TEST_F(LabelTest, LeavingCropModeEndsAPressAndResetsTheCursor)
{
    label->setImage(preview);
    label->setCropRatio(5);
    label->setCropEnabled(true);
    const QRect start = label->cropRectangle();
    hover(start.center());
    ASSERT_EQ(cursor(), Qt::SizeAllCursor);
    mouse(label, QEvent::MouseButtonPress, start.center(), Qt::LeftButton);
    label->setCropEnabled(false);
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
    EXPECT_TRUE(frameLabel->isHidden());

    label->setCropEnabled(true);
    hover(start.center() + QPoint(0, 40)); // no press carried over: nothing moves
    EXPECT_EQ(label->cropRectangle(), start);
}

TEST_F(LabelTest, DoubleClicksAreReportedWithCroppingOnOrOff)
{
    label->setImage(preview);
    QSignalSpy spy(label, &MyDrawLabel::mouseButtonDBClicke);
    mouse(label, QEvent::MouseButtonDblClick, QPoint(600, 400), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
    label->setCropEnabled(true);
    mouse(frameLabel, QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(LabelTest, TheOverlayIsTintedWhileCroppingAFrameAndNeverRestyledByPainting)
{
    label->setImage(preview);
    const auto tinted = [&] { return original->styleSheet().contains(QLatin1String("rgba(255,0,0,0.1)")); };
    EXPECT_FALSE(tinted());
    label->setCropEnabled(true);
    EXPECT_TRUE(tinted());

    // An empty frame (the right side dragged onto the left one) is not tinted.
    drag(QPoint(1380, 400), QPoint(172, 400));
    ASSERT_EQ(label->cropRectangle().width(), 0);
    EXPECT_FALSE(tinted());
    label->refresh();
    EXPECT_EQ(label->cropRectangle(), QRect(172, 95, 1200, 800));
    EXPECT_TRUE(tinted());

    StyleChangeCounter counter;
    original->installEventFilter(&counter);
    label->setOriginalShown(true);
    for (int i = 0; i < 3; ++i) {
        label->repaint();
        original->repaint();
    }
    QApplication::processEvents();
    EXPECT_EQ(counter.count, 0);

    label->setCropEnabled(false);
    EXPECT_FALSE(tinted());
    EXPECT_EQ(counter.count, 1);
}

TEST_F(LabelTest, CompareOverlayAndItsButtonTexts)
{
    label->setImage(preview);
    const auto toggle = [&] {
        label->setOriginalShown(!label->isOriginalShown());
        return compareButtonLook(label->isOriginalShown());
    };
    CompareButtonLook look = compareButtonLook(label->isOriginalShown());
    EXPECT_EQ(look.toolTip, QString::fromUtf8("查看原图"));
    EXPECT_EQ(look.image, QStringLiteral(":/RAVQT/Resources/contrast_eye_hover.png"));
    EXPECT_EQ(look.hoverImage, QStringLiteral(":/RAVQT/Resources/contrast_eye_normal.png"));

    look = toggle();
    EXPECT_TRUE(original->isVisible());
    EXPECT_EQ(look.toolTip, QString::fromUtf8("修图效果"));
    EXPECT_EQ(look.image, QStringLiteral(":/RAVQT/Resources/contrast_eye_normal_yellow.png"));
    EXPECT_EQ(look.hoverImage, QStringLiteral(":/RAVQT/Resources/contrast_eye_normal.png"));
    // The overlay shows the untouched preview over the whole label.
    EXPECT_EQ(original->pixmap(Qt::ReturnByValue).toImage().pixelColor(600, 400), QColor(200, 120, 40));

    look = toggle();
    EXPECT_FALSE(label->isOriginalShown());
    EXPECT_EQ(look.toolTip, QString::fromUtf8("查看原图"));

    // Showing the overlay hides the frame; cropping hides the overlay.
    label->setCropEnabled(true);
    label->setOriginalShown(true);
    EXPECT_TRUE(frameLabel->isHidden());
    label->setCropEnabled(true);
    EXPECT_FALSE(label->isOriginalShown());
    EXPECT_FALSE(frameLabel->isHidden());

    // The state is kept while the label is not on screen.
    frame.hide();
    label->setOriginalShown(true);
    EXPECT_TRUE(label->isOriginalShown());
}

TEST_F(LabelTest, RefreshOnlyWhileCroppingWithAPicture)
{
    label->refresh(); // no picture: nothing to lay out
    label->setImage(preview);
    label->setCropEnabled(true);
    drag(QPoint(1380, 900), QPoint(900, 600));
    const QRect adjusted = label->cropRectangle();
    ASSERT_NE(adjusted, QRect(172, 95, 1200, 800));
    label->setCropEnabled(false);
    label->refresh();
    EXPECT_EQ(label->cropRectangle(), adjusted);
    label->setCropEnabled(true);
    label->refresh();
    EXPECT_EQ(label->cropRectangle(), QRect(172, 95, 1200, 800));
}

} // namespace
