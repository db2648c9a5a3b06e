// The main window as built: its state at start, the layout of every pane at
// both sizes, dragging by the title bar, and the web pages without context
// menu.
#include "windowfixture.h"

#include "app/dialogs/userdialog.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/myslider.h"
#include "app/widgets/myspinbox.h"
#include "app/window/windowsize.h"
#include "common/constants.h"
#include "common/optionstore.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMetaMethod>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

namespace {

using Layout = WindowTest;

} // namespace

// Checks the window just after the fixture builds it. Its size equals its maximum size, the
// fixture's windowMaximized flag is set and the frameless hint is on. Because it is maximized,
// only the restore button (normalBtn) shows and the maximize button is hidden.
TEST_F(Layout, StartsLargeWithTheHomePageOnTopOfTheGalleryAndTheEditorHidden)
{
    RavqtProbe &m = *probe;
    EXPECT_EQ(window->size(), QSize(1920, 1040));
    EXPECT_EQ(window->maximumSize(), QSize(1920, 1040));
    EXPECT_EQ(window->minimumSize(), QSize(1440, 768));
    EXPECT_TRUE(windowMaximized);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m.normalBtn->isVisible());
    EXPECT_FALSE(m.maxBtn->isVisible());

    EXPECT_TRUE(m.ui.webEngineView2->isVisible());
    EXPECT_TRUE(m.ui.webEngineView->isVisible());
    // The point (960, 500) lies below the 50-pixel title bar, so the widget found there shows
    // which of the stacked pages is on top. The widget found may be a child of the view rather
    // than the view itself, which is why the ancestor test is also accepted.
    QWidget *middle = window->childAt(960, 500);
    EXPECT_TRUE(middle == m.ui.webEngineView2 || m.ui.webEngineView2->isAncestorOf(middle)) << "the home page lies on top";
    // The editor page and its add button both start hidden.
    EXPECT_FALSE(m.ui.myWidget->isVisible());
    EXPECT_FALSE(m.addBtn->isVisible());

    // At start the repair button is checked and the cloud button is not. The login button, the
    // user frame and the user dialog are hidden, while the tray icon is shown with its tooltip and
    // a non-null icon.
    EXPECT_TRUE(m.repairBtn->isChecked());
    EXPECT_FALSE(m.cloudBtn->isChecked());
    EXPECT_FALSE(m.loginBtn->isVisible());
    EXPECT_FALSE(m.userFrame->isVisible());
    EXPECT_FALSE(m.userDialog->isVisible());
    EXPECT_TRUE(m.trayIcon->isVisible());
    EXPECT_EQ(m.trayIcon->toolTip(), QStringLiteral("Morvik客户端"));
    EXPECT_FALSE(m.trayIcon->icon().isNull());
}

// Each row holds the expected geometry at one window size. The picture area is the window less the
// 375-pixel right panel and the 50-pixel title bar: 1920 - 375 = 1545 wide and 1040 - 50 = 990
// high, or 1065 by 718 for the small window.
TEST_F(Layout, PlacesEveryPaneAtBothWindowSizes)
{
    RavqtProbe &m = *probe;
    const struct {
        const char *name;
        QSize window;
        QSize picture;
        QRect rightPanel;
        QRect addButton;
        int scrollHeight;
        QPoint bottomBar;
    } sizes[] = {
        {"large", {1920, 1040}, {1545, 990}, {1545, 0, 375, 990}, {712, 477, 120, 35}, 928, {0, 928}},
        {"small", {1440, 768}, {1065, 718}, {1065, 0, 375, 718}, {472, 341, 120, 35}, 656, {0, 656}},
    };
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.name);
        // The window starts large and one click on the restore button makes it small. Only the
        // small row clicks, so the large row must come first; with the rows swapped, the large
        // sizes would be checked against a small window.
        if (c.window == smallWindowSize)
            QTest::mouseClick(m.normalBtn, Qt::LeftButton);
        // ASSERT ends this row if the resize did not happen, since every geometry below depends on
        // the window size.
        ASSERT_EQ(window->size(), c.window);
        const int w = c.window.width();
        const int h = c.window.height();

        EXPECT_EQ(m.ui.titleframe->geometry(), QRect(0, 0, w, 50));
        // The title buttons are placed from the right edge in 49-pixel steps. Close sits at w - 49
        // and minimize at w - 147. Maximize and restore share w - 98, because only one of them is
        // visible at a time.
        EXPECT_EQ(w - m.closeBtn->x(), 49);
        EXPECT_EQ(w - m.maxBtn->x(), 98);
        EXPECT_EQ(w - m.normalBtn->x(), 98);
        EXPECT_EQ(w - m.minBtn->x(), 147);
        for (QPushButton *button : {m.closeBtn, m.maxBtn, m.normalBtn, m.minBtn})
            EXPECT_EQ(button->geometry().topLeft().y(), 19);
        // The dialog, the login button and the user frame are anchored to the right edge: their x
        // follows w and their size stays fixed. At 1920 the dialog starts at x 1520; at 1440 it
        // starts at x 1040.
        EXPECT_EQ(m.userDialog->geometry(), QRect(w - 400, 50, 356, 215));
        EXPECT_EQ(m.loginBtn->geometry(), QRect(w - 375, 8, 120, 34));
        EXPECT_EQ(m.userFrame->geometry(), QRect(w - 375, 8, 120, 34));

        // All three pages fill the same area under the title bar, so they overlap and only their
        // stacking decides which one is seen. The casts give the initializer list a single element
        // type.
        for (QWidget *page : {static_cast<QWidget *>(m.ui.webEngineView), static_cast<QWidget *>(m.ui.webEngineView2),
                              m.ui.myWidget})
            EXPECT_EQ(page->geometry(), QRect(0, 50, w, h - 50)) << page->objectName().toStdString();
        EXPECT_EQ(m.pictureFrame->geometry(), QRect(QPoint(0, 0), c.picture));
        EXPECT_EQ(m.drawLabel->geometry(), QRect(QPoint(0, 0), c.picture));
        EXPECT_EQ(m.rightPanel->geometry(), c.rightPanel);
        // The add button is centred in the picture area, rounding down. Large: (1545 - 120) / 2 =
        // 712 and (990 - 35) / 2 = 477. Small: (1065 - 120) / 2 = 472 and (718 - 35) / 2 = 341.
        EXPECT_EQ(m.addBtn->geometry(), c.addButton);
        EXPECT_EQ(m.panelFrame->geometry(), QRect(0, 0, 375, h - 50));
        // The scroll area and the bottom bar split the panel frame's height: 928 + 62 = 990 and
        // 656 + 62 = 718. The bottom bar starts where the scroll area ends.
        EXPECT_EQ(m.scrollArea->geometry(), QRect(0, 0, 375, c.scrollHeight));
        EXPECT_EQ(m.bottomBar->geometry(), QRect(c.bottomBar, QSize(375, 62)));
    }
}

// Presses reach the window only where no control takes them: the empty
// title bar and the logo start a drag with the left button; the picture area
// below the title bar does not.
TEST_F(Layout, DragsOnlyFromTheTitleBarWithTheLeftButton)
{
    // A download path is stored before the refresh button is clicked. The test relies on that
    // click showing the editor page with its picture frame.
    RavqtProbe &m = *probe;
    writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/tmp/"));
    window->clickedRefreshBtn(); // the editor page: a picture area that passes presses on
    ASSERT_TRUE(m.pictureFrame->isVisible());

    const struct {
        const char *name;
        QWidget *target;
        QPoint at; // in the target's coordinates
        Qt::MouseButton button;
        bool moves;
    } cases[] = {
        {"empty title bar, left", m.ui.titleframe, {1000, 25}, Qt::LeftButton, true},
        {"logo, left", m.logoLabel, {20, 20}, Qt::LeftButton, true},
        {"empty title bar, right", m.ui.titleframe, {1000, 25}, Qt::RightButton, false},
        {"picture area, left", m.pictureFrame, {300, 300}, Qt::LeftButton, false},
    };
    // The events go to the window handle, so each press lands on whatever widget lies under the
    // point, as a real press would, instead of on a chosen widget.
    QWindow *handle = window->windowHandle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same position. The event loop runs so that the move has
        // settled before the start position is read.
        window->move(100, 20);
        runEventLoop(50);
        const QPoint start = window->pos();
        // The target's point is converted to window coordinates. For example, (1000, 25) in the
        // title bar stays (1000, 25), because the title bar sits at the window's origin.
        const QPoint at = c.target->mapTo(window.get(), c.at);

        QTest::mousePress(handle, c.button, {}, at);
        QTest::mouseMove(handle, at + QPoint(40, 15));
        // A drag moves the window by exactly the mouse offset, 40 right and 15 down; in every
        // other case the window stays where it was.
        EXPECT_EQ(window->pos(), c.moves ? start + QPoint(40, 15) : start);
        QTest::mouseRelease(handle, c.button, {}, at + QPoint(40, 15));
        // The release must leave m.dragging false in every case, including the cases that never
        // started a drag.
        EXPECT_FALSE(m.dragging) << "a release ends the drag";

        const QPoint afterRelease = window->pos();
        // A further move with no button held checks that the release really ended the drag.
        QTest::mouseMove(handle, at + QPoint(80, 30));
        EXPECT_EQ(window->pos(), afterRelease) << "no drag after the release";
    }
}

TEST_F(Layout, NeitherWebPageOpensAContextMenu)
{
    RavqtProbe &m = *probe;
    // Each row pairs a view with the step that brings it to the front. The home page is already on
    // top at start, so it needs no step; the gallery is raised by the cloud button.
    const struct {
        const char *name;
        QWebEngineView *view;
        std::function<void()> open;
    } pages[] = {
        {"home", m.ui.webEngineView2, [] {}},
        {"gallery", m.ui.webEngineView, [this] { window->clickedCloudBtn(); }},
    };
    // Pages that have finished loading (the service's error page is a page too).
    ASSERT_TRUE(waitForPages());
    for (const auto &page : pages) {
        SCOPED_TRACE(page.name);
        page.open();
        ASSERT_TRUE(page.view->isVisible());
        // The focus proxy is the child that takes input for the web view, so the events are sent
        // to it rather than to the view itself.
        QWidget *surface = page.view->focusProxy();
        ASSERT_NE(surface, nullptr);

        // Both a right click and an explicit context-menu event are sent, since either could open
        // a menu. The loop then runs for 500 ms so that a menu shown later has time to appear.
        QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(200, 200));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 200), surface->mapToGlobal(QPoint(200, 200)));
        QApplication::sendEvent(surface, &event);
        runEventLoop(500);
        // No popup may be active, and no top-level QMenu may be visible.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        for (QWidget *top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMenu *>(top) && top->isVisible()) << "a menu is open";
    }
}

// Seven slots of the window have empty bodies: they are public slots with
// their signatures, and calling them changes nothing, however their names
// read.
TEST_F(Layout, TheSlotsWithoutEffectAreDeclaredAndDoNothing)
{
    RavqtProbe &m = *probe;
    // The signatures are written in the normalized form that indexOfSlot looks up.
    const char *const signatures[] = {
        "onRight_top_slidersValueChanged(QSlider*,int)",
        "onRight_top_spinsValueChanged(QSpinBox*,int)",
        "onsliderDblClickResetImage(QSlider*)",
        "onRight_down_sliderValueChanged(int)",
        "onRight_down_spinValueChanged(int)",
        "closeThreadSlot()",
        "clickedCropLineText()",
    };
    const QMetaObject *meta = window->metaObject();
    for (const char *signature : signatures) {
        SCOPED_TRACE(signature);
        const int index = meta->indexOfSlot(signature);
        // An index below methodOffset would belong to a base class, or be -1 if no slot matches,
        // so this check keeps each slot on the window's own class.
        ASSERT_GE(index, meta->methodOffset()) << "a slot of the window itself";
        EXPECT_EQ(meta->method(index).access(), QMetaMethod::Public);
    }

    // The worker thread is started first, so the test can show that closeThreadSlot leaves it
    // running.
    window->startThreadSlot();
    // The lower controls are enabled and set to 40, so any effect the slots had on them would show
    // up as a changed value.
    m.downSlider->setEnabled(true);
    m.downSpin->setEnabled(true);
    m.downSlider->setValue(40);
    QSlider *slider = m.downSlider;
    QSpinBox *spin = m.downSpin;
    // invokeMethod returns false when no slot matches the name and arguments, so each ASSERT also
    // proves that the call was made.
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onRight_top_slidersValueChanged", Q_ARG(QSlider *, slider),
                                          Q_ARG(int, 70)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onRight_top_spinsValueChanged", Q_ARG(QSpinBox *, spin),
                                          Q_ARG(int, 70)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onsliderDblClickResetImage", Q_ARG(QSlider *, slider)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onRight_down_sliderValueChanged", Q_ARG(int, 70)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onRight_down_spinValueChanged", Q_ARG(int, 70)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "closeThreadSlot"));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "clickedCropLineText"));
    // Events queued by the calls are processed before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.downSlider->value(), 40);
    EXPECT_EQ(m.downSpin->value(), 40);
    // The top slider and spin box keep their starting value of 100. Crop mode stays off, and the
    // crop combo stays hidden within the picture frame.
    EXPECT_EQ(m.topSlider->value(), 100);
    EXPECT_EQ(m.topSpin->value(), 100);
    ASSERT_NE(m.workerThread, nullptr);
    EXPECT_TRUE(m.workerThread->isRunning());
    EXPECT_FALSE(m.cropMode);
    EXPECT_FALSE(m.cropCombo->isVisibleTo(m.pictureFrame));
}
