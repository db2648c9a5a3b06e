#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/mymousepresslabel.h"
#include "app/widgets/myslider.h"
#include "support/messageboxscript.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A horizontal slider 0..100, 200 pixels wide, shown.
struct SliderFixture : ::testing::Test {
    MySlider slider;
    void SetUp() override
    {
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(0, 100);
        slider.setGeometry(0, 0, 200, 20);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }
    void move(int x)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &e);
    }
};

} // namespace

TEST_F(SliderFixture, PressJumpsToThePointAndEmitsOncePerChange)
{
    const struct {
        int start;
        int x;
        int expected;
        int changes;
    } cases[] = {
        {100, 99, 49, 1}, // 49.5 truncated
        {49, 99, 49, 0},  // the value already lies there: no change from the press
        {0, 7, 3, 1},     // 3.5 truncated
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " x " << c.x);
        slider.setValue(c.start);
        QSignalSpy changes(&slider, &QSlider::valueChanged);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(c.x, 10));
        EXPECT_EQ(slider.value(), c.expected);
        EXPECT_EQ(changes.count(), c.changes);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(c.x, 10));
    }
}

TEST_F(SliderFixture, EveryPointOfTheWidthMapsByTheFormulaAndHoldingKeepsIt)
{
    // Near the ends the pointer lies beside QSlider's handle; the press must
    // still give the mapped value, once, and not step on while held.
    for (int x = 0; x < 200; ++x) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        slider.setValue(x < 100 ? 100 : 0);
        QSignalSpy changes(&slider, &QSlider::valueChanged);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 10));
        EXPECT_EQ(slider.value(), x / 2);
        EXPECT_EQ(changes.count(), 1);
        if (x == 195) {
            QTest::qWait(700); // longer than QSlider's auto-repeat delay
            EXPECT_EQ(slider.value(), 97);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x, 10));
    }
}

TEST_F(SliderFixture, DraggingPastEitherEndClampsToTheRange)
{
    slider.setValue(50);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(100, 10));
    move(260);
    EXPECT_EQ(slider.value(), 100);
    move(-40);
    EXPECT_EQ(slider.value(), 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(-40, 10));
}

TEST_F(SliderFixture, PressOnADisabledSliderExplainsAndKeepsTheValue)
{
    slider.setValue(100);
    slider.setEnabled(false);
    const MessageBoxScript::Step step{QStringLiteral("提示"), QStringLiteral("要先选择上部效果，才能滑动！"),
                                      QMessageBox::Yes};
    MessageBoxScript script({step, step});
    QSignalSpy changes(&slider, &QSlider::valueChanged);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(150, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].parent, nullptr);
    EXPECT_EQ(script.shown()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(script.shown()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
}

TEST(MyMousePressLabel, OnlyALeftPressEmitsAndOnlyOnce)
{
    const struct {
        Qt::MouseButton button;
        int emitted;
    } cases[] = {{Qt::LeftButton, 1}, {Qt::RightButton, 0}, {Qt::MiddleButton, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        MyMousePressLabel label;
        label.resize(34, 34);
        QSignalSpy pressed(&label, &MyMousePressLabel::mouseButtonLeftPress);
        QTest::mousePress(&label, c.button, {}, QPoint(5, 5));
        QTest::mouseRelease(&label, c.button, {}, QPoint(5, 5));
        EXPECT_EQ(pressed.count(), c.emitted);
    }
}

namespace {

// An 82 x 82 look button with a blue thumbnail, shown.
struct LutButtonFixture : ::testing::Test {
    MyDrawLutButton button;
    QLabel *overlay = nullptr;
    void SetUp() override
    {
        button.setCheckable(true);
        button.setGeometry(0, 0, 82, 82);
        // A black ground, so that only the caption is light.
        QPalette palette = button.palette();
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Window, Qt::black);
        button.setPalette(palette);
        QPixmap thumb(60, 60);
        thumb.fill(Qt::blue);
        button.setLutPixmap(thumb);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        overlay = button.findChild<QLabel *>();
        ASSERT_NE(overlay, nullptr);
    }
    // Counts the white-ish pixels of `image` inside `area`.
    static int lightPixels(const QImage &image, const QRect &area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(image.pixel(x, y)) > 200;
        return n;
    }
};

} // namespace

TEST_F(LutButtonFixture, DrawsTheThumbnailUnscaledAndTheCaptionAboveTheBottom)
{
    button.setLutText(QStringLiteral("增加曝光"));
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(59, 10), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(70, 10), QColor(Qt::blue)); // unscaled: the thumbnail ends at 60
    // The caption sits centred over the bottom: light pixels only there, and
    // none in the last 5 rows.
    EXPECT_GT(lightPixels(image, QRect(10, 55, 62, 22)), 10);
    EXPECT_EQ(lightPixels(image, QRect(0, 0, 82, 40)), 0);
    EXPECT_EQ(lightPixels(image, QRect(0, 78, 82, 4)), 0);
}

TEST_F(LutButtonFixture, CaptionAndCheckOverlayWaitForTheNextRepaint)
{
    QCoreApplication::processEvents();
    int paints = 0;
    struct Counter : QObject {
        int *n;
        explicit Counter(int *count) : n(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            *n += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    button.installEventFilter(&counter);
    button.setLutText(QStringLiteral("增加曝光"));
    button.setLutPixmap(QPixmap());
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    button.removeEventFilter(&counter);

    button.setChecked(true);
    EXPECT_TRUE(overlay->isHidden());
    button.repaint();
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->geometry(), button.rect());

    button.setChecked(false);
    EXPECT_FALSE(overlay->isHidden());
    button.repaint();
    EXPECT_TRUE(overlay->isHidden());
}

TEST_F(LutButtonFixture, CheckedButtonShowsTheOverlayImage)
{
    button.setChecked(true);
    button.repaint();
    const QImage checked = button.grab().toImage();
    // The overlay's orange frame runs along the edge, over the thumbnail.
    const QColor edge = checked.pixelColor(1, 30);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.blue(), 80);
    button.setChecked(false);
    button.repaint();
    EXPECT_EQ(button.grab().toImage().pixelColor(1, 30), QColor(Qt::blue));
}

TEST_F(LutButtonFixture, OverlayFollowsTheButtonSize)
{
    button.resize(100, 90);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 100, 90));
}
