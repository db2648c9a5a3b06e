// Cropping through the window's slots: crop mode and its controls, the frame
// confirmed in the large and the small window, a second crop relative to the
// first, the ratios, reset and cancel, undo, refusals, and the crops as a
// full-resolution save replays them.
#include "savingfixture.h"

#include "app/editor/previewsize.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "lookfixtures.h"
#include "support/messageboxscript.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <opencv2/core.hpp>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

using namespace editortest;

const QString kHint = QStringLiteral("提示");
const QString kOutside = QStringLiteral("裁剪超出了图片的区域");
const QString kSaved = QStringLiteral("保存文件成功！");

// A 4000 x 3000 photo of category 4: its preview is 1200 x 900 (factor 0.3),
// drawn at (172, 45) in the large window and scaled to 957 x 718 at (54, 0)
// in the small one.
class Crop : public SavingTest
{
protected:
    void SetUp() override
    {
        SavingTest::SetUp();
        writeConstantLooks(looksFolder(), 4);
        writeLook(looksFolder(), 4, 5, curvedCube());
        // Uncompressed: quick to write and read at this size.
        window->openAdjustment(
            writePhotoFile(QStringLiteral("航拍/风光/field.bmp"), encodedImage(".bmp", m_full)));
        ASSERT_EQ(probe->previewOriginal.size(), cv::Size(1200, 900));
        m_preview = probe->previewOriginal.clone();
    }

    void useSmallWindow() { QTest::mouseClick(probe->normalBtn, Qt::LeftButton); }

    // Mouse events on the picture label, in its coordinates.
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(probe->drawLabel, &event);
    }
    // Hovers over `from`, presses, moves to `to` and releases, as a user
    // drags a grip or the frame.
    void drag(const QPoint &from, const QPoint &to)
    {
        mouse(QEvent::MouseMove, from);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to);
    }
    void doubleClick(const QPoint &at) { mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton); }
    // Drags the frame's bottom-right corner to `corner`, then the frame by
    // `by`: a frame of free size anywhere on the picture.
    void placeFrame(const QPoint &corner, const QPoint &by)
    {
        const QRect frame = probe->drawLabel->cropRectangle();
        drag(frame.topLeft() + QPoint(frame.width(), frame.height()), corner);
        const QPoint centre = probe->drawLabel->cropRectangle().center();
        drag(centre, centre + by);
    }

    bool cropControlsShown() const
    {
        RavqtProbe &m = *probe;
        const bool shown = m.cropOkBtn->isVisible();
        EXPECT_EQ(m.cropResetBtn->isVisible(), shown);
        EXPECT_EQ(m.cropCancelBtn->isVisible(), shown);
        EXPECT_EQ(m.cropCombo->isVisible(), shown);
        EXPECT_EQ(m.cropMode, shown);
        EXPECT_EQ(m.drawLabel->isCropEnabled(), shown);
        return shown;
    }

    // Saves as TIFF through the save slot; the picture written.
    cv::Mat saveTiff()
    {
        QFile::remove(downloads() + QStringLiteral("/cropped.tiff")); // each save its own file
        MessageBoxScript boxes({{QStringLiteral("成功"), kSaved, QMessageBox::Yes}});
        setting st = options("cropped", "TIFF");
        EXPECT_TRUE(window->save_settingFile(st));
        return readSaved(QStringLiteral("cropped.tiff"));
    }

    const cv::Mat m_full = photo(3000, 4000);
    cv::Mat m_preview; // the preview as the photo was opened
};

} // namespace

// The frame as it starts covers the whole picture: confirming it crops to
// the whole picture, records the crop and enables undo, in either window.
TEST_F(Crop, TheFrameAsItStartsCropsTheWholePictureInBothWindows)
{
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small ? "small window" : "large window");
        RavqtProbe &m = *probe;
        if (small)
            useSmallWindow();
        window->resetCropImage();
        EXPECT_FALSE(cropControlsShown());
        QTest::mouseClick(m.cropBtn, Qt::LeftButton);
        EXPECT_TRUE(cropControlsShown());
        EXPECT_EQ(m.drawLabel->cropRectangle(), small ? QRect(54, 0, 957, 718) : QRect(172, 45, 1200, 900));

        QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
        EXPECT_FALSE(cropControlsShown());
        EXPECT_EQ(m.cropHistory, QVector<QRect>{QRect(0, 0, 1200, 900)});
        EXPECT_EQ(m.cropRect, QRect(0, 0, 1200, 900));
        EXPECT_TRUE(m.undoCropBtn->isEnabled());
        EXPECT_TRUE(sameImage(m.previewOriginal, m_preview));
        EXPECT_EQ(shownPicture(), displayed(m_preview));
    }
}

// A frame moved and resized onto part of the picture crops what it covers;
// a save replays the crop on the photo by the inverse preview factor.
TEST_F(Crop, AFrameCropsWhatItCoversAndTheSaveReplaysIt)
{
    const struct {
        bool small;
        QPoint corner, by;  // the frame's new bottom-right corner, then its move
        QRect recorded;     // preview pixels
        cv::Rect replayed;  // photo pixels
    } cases[] = {
        // (172, 45) + (100, 100) = (272, 145), 600 x 400 label pixels = preview pixels.
        {false, {772, 445}, {100, 100}, {100, 100, 600, 400}, {333, 333, 2000, 1333}},
        // Scale 957 / 1200: (54, 0) + (80, 80), 479 x 319 label pixels give
        // columns round(80 / s) = 100 to round(559 / s) = 701 and rows 100 to 500.
        {true, {533, 319}, {80, 80}, {100, 100, 601, 400}, {333, 333, 2003, 1333}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.small ? "small window" : "large window");
        RavqtProbe &m = *probe;
        if (c.small)
            useSmallWindow();
        window->resetCropImage();
        QTest::mouseClick(m.cropBtn, Qt::LeftButton);
        placeFrame(c.corner, c.by);
        QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);

        ASSERT_EQ(m.cropHistory, QVector<QRect>{c.recorded});
        const cv::Rect region(c.recorded.x(), c.recorded.y(), c.recorded.width(), c.recorded.height());
        EXPECT_TRUE(sameImage(m.previewOriginal, m_preview(region)));
        EXPECT_TRUE(sameImage(m.previewWorking, m_preview(region)));
        EXPECT_EQ(shownPicture(), displayed(m_preview(region)));
        EXPECT_TRUE(sameImage(m.thumbSource, makeThumbSource(m_preview(region)))) << "the thumbnails show the crop";
        EXPECT_TRUE(sameImage(saveTiff(), m_full(c.replayed)));
        EXPECT_TRUE(sameImage(m.fullOriginal, m_full)) << "the photo itself is never cut";
    }
}

// The preview's short side is rounded: a 3600 x 2402 photo has a 1200 x 801
// preview, so a crop down to its bottom edge scales (by 3) to 2403 rows. The
// save keeps the replay inside the photo.
TEST_F(Crop, ACropToThePreviewsEdgeIsReplayedInsideThePhoto)
{
    RavqtProbe &m = *probe;
    const cv::Mat full = photo(2402, 3600);
    window->openAdjustment(writePhotoFile(QStringLiteral("航拍/风光/tall.bmp"), encodedImage(".bmp", full)));
    ASSERT_EQ(m.previewOriginal.size(), cv::Size(1200, 801));
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    const QRect frame = m.drawLabel->cropRectangle();
    ASSERT_EQ(frame, QRect(172, 95, 1200, 801));
    drag(QPoint(772, 95), QPoint(772, 95 + 401)); // the top edge down to row 401
    ASSERT_EQ(m.drawLabel->cropRectangle(), QRect(172, 496, 1200, 400));
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    ASSERT_EQ(m.cropHistory, QVector<QRect>{QRect(0, 401, 1200, 400)});
    // Rows 401 · 3 = 1203 to 1203 + 1200 = 2403: the last one is not the photo's.
    EXPECT_TRUE(sameImage(saveTiff(), full(cv::Rect(0, 1203, 3600, 1199))));
}

// A second crop is recorded in pixels of the cropped preview and replayed on
// the region of the first; the looks rendered before stay on the picture.
TEST_F(Crop, ASecondCropIsRelativeToTheFirst)
{
    RavqtProbe &m = *probe;
    clickLook(LookGroup::Middle, 1);
    const cv::Mat looked = m.previewWorking.clone();
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    placeFrame({772, 445}, {100, 100});
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    // The 600 x 400 preview is drawn at (472, 295).
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    EXPECT_EQ(m.drawLabel->cropRectangle(), QRect(472, 295, 600, 400));
    placeFrame({772, 495}, {60, 30});
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);

    EXPECT_EQ(m.cropHistory, (QVector<QRect>{QRect(100, 100, 600, 400), QRect(60, 30, 300, 200)}));
    EXPECT_TRUE(sameImage(m.previewWorking, looked(cv::Rect(160, 130, 300, 200))));
    EXPECT_TRUE(sameImage(m.previewOriginal, m_preview(cv::Rect(160, 130, 300, 200))));
    // (333, 333) + (200, 100), 1000 x 666: 60, 30, 300 and 200 times 3.3333333, truncated.
    EXPECT_TRUE(sameImage(saveTiff(), lookStep(m_full(cv::Rect(533, 433, 1000, 666)), 4, 5, 100)));
}

// A locked ratio lays the frame out for it; reset puts a dragged frame back,
// cancel leaves crop mode without cutting.
TEST_F(Crop, RatioResetAndCancel)
{
    RavqtProbe &m = *probe;
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    m.cropCombo->setCurrentIndex(5); // 16 : 9
    EXPECT_EQ(m.drawLabel->cropRatio(), 5);
    const QRect initial(172, 157, 1200, 675);
    EXPECT_EQ(m.drawLabel->cropRectangle(), initial);

    drag(initial.center(), initial.center() + QPoint(0, 40));
    ASSERT_EQ(m.drawLabel->cropRectangle(), initial.translated(0, 40));
    QTest::mouseClick(m.cropResetBtn, Qt::LeftButton);
    EXPECT_EQ(m.drawLabel->cropRectangle(), initial);
    EXPECT_TRUE(cropControlsShown());

    drag(initial.center(), initial.center() + QPoint(0, 40));
    QTest::mouseClick(m.cropCancelBtn, Qt::LeftButton);
    EXPECT_FALSE(cropControlsShown());
    EXPECT_EQ(m.drawLabel->cropRectangle(), initial) << "cancelling puts the frame back";
    EXPECT_TRUE(m.cropHistory.isEmpty());
    EXPECT_FALSE(m.undoCropBtn->isEnabled());
    EXPECT_TRUE(sameImage(m.previewOriginal, m_preview));

    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    EXPECT_EQ(m.cropHistory, QVector<QRect>{QRect(0, 112, 1200, 675)});
}

// A double-click on the picture confirms the frame in crop mode only.
TEST_F(Crop, ADoubleClickConfirmsOnlyInCropMode)
{
    RavqtProbe &m = *probe;
    doubleClick({600, 400});
    EXPECT_TRUE(m.cropHistory.isEmpty());
    EXPECT_FALSE(m.undoCropBtn->isEnabled());

    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    placeFrame({772, 445}, {100, 100});
    doubleClick({500, 300});
    EXPECT_FALSE(cropControlsShown());
    EXPECT_EQ(m.cropHistory, QVector<QRect>{QRect(100, 100, 600, 400)});
}

// Undo brings back the whole photo, rendered again with the checked looks,
// and a save then writes the photo's full size.
TEST_F(Crop, UndoBringsBackTheWholePhotoWithTheLooks)
{
    RavqtProbe &m = *probe;
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    placeFrame({772, 445}, {100, 100});
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    clickLook(LookGroup::Bottom, 3);
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    ASSERT_EQ(m.cropHistory.size(), 2);

    QTest::mouseClick(m.undoCropBtn, Qt::LeftButton);
    EXPECT_TRUE(m.cropHistory.isEmpty());
    EXPECT_FALSE(m.undoCropBtn->isEnabled());
    EXPECT_TRUE(sameImage(m.previewOriginal, m_preview));
    EXPECT_EQ(m.thumbSource.size(), makeThumbSource(m_preview).size());
    EXPECT_TRUE(sameImage(m.previewWorking, flat(900, 1200, lookColour(4, 11))));
    EXPECT_EQ(shownPicture(), displayed(m.previewWorking));
    EXPECT_EQ(m.drawLabel->cropRectangle(), QRect(172, 45, 1200, 900)) << "the frame lies on the whole picture";
    EXPECT_TRUE(sameImage(saveTiff(), flat(3000, 4000, lookColour(4, 11))));
}

// A frame with nothing of the picture to cut is refused with a message:
// nothing is cut or recorded, and crop mode has ended.
TEST_F(Crop, FramesWithNothingToCutAreRefused)
{
    RavqtProbe &m = *probe;
    // A side dragged past its opposite leaves an inverted frame.
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    const QRect frame = m.drawLabel->cropRectangle();
    drag(frame.topLeft() + QPoint(frame.width(), frame.height()), frame.topLeft() - QPoint(50, 50));
    ASSERT_EQ(m.drawLabel->cropRectangle(), QRect(172, 45, 0, 0));
    {
        MessageBoxScript boxes({{kHint, kOutside, QMessageBox::Ok}});
        QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    }
    EXPECT_FALSE(cropControlsShown());

    // A rectangle beyond the picture, set directly.
    m.cropRect = QRect(1400, 10, 50, 50);
    {
        MessageBoxScript boxes({{kHint, kOutside, QMessageBox::Ok}});
        window->sizeCropRect();
    }
    window->cropRect(); // not in preview pixels either: nothing is cut

    EXPECT_TRUE(m.cropHistory.isEmpty());
    EXPECT_FALSE(m.undoCropBtn->isEnabled());
    EXPECT_TRUE(sameImage(m.previewOriginal, m_preview));
    EXPECT_EQ(shownPicture(), displayed(m_preview));
}

// A frame refused after a crop leaves that crop in force: the preview keeps
// it, and a save still replays it although the refused frame is empty.
TEST_F(Crop, ARefusedFrameKeepsTheCropBeforeIt)
{
    RavqtProbe &m = *probe;
    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    placeFrame({772, 445}, {100, 100});
    QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    ASSERT_EQ(m.cropHistory, QVector<QRect>{QRect(100, 100, 600, 400)});

    QTest::mouseClick(m.cropBtn, Qt::LeftButton);
    const QRect frame = m.drawLabel->cropRectangle();
    drag(frame.topLeft() + QPoint(frame.width(), frame.height()), frame.topLeft() - QPoint(50, 50));
    {
        MessageBoxScript boxes({{kHint, kOutside, QMessageBox::Ok}});
        QTest::mouseClick(m.cropOkBtn, Qt::LeftButton);
    }
    EXPECT_TRUE(m.cropRect.isEmpty());
    EXPECT_EQ(m.cropHistory, QVector<QRect>{QRect(100, 100, 600, 400)});
    EXPECT_TRUE(m.undoCropBtn->isEnabled());
    EXPECT_TRUE(sameImage(m.previewOriginal, m_preview(cv::Rect(100, 100, 600, 400))));
    EXPECT_TRUE(sameImage(saveTiff(), m_full(cv::Rect(333, 333, 2000, 1333))));
}

// Without a photo, confirming is refused and undo only disables its button.
TEST_F(Crop, WithoutAPhotoNothingIsCut)
{
    auto fresh = std::make_unique<RAVQT>();
    RavqtProbe m(*fresh);
    m.ui.myWidget->show();
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
    m.cropBtn->click();
    EXPECT_TRUE(m.cropMode);
    m.drawLabel->mouseButtonDBClicke(); // a double-click does nothing
    EXPECT_TRUE(m.cropMode);
    {
        MessageBoxScript boxes({{kHint, kOutside, QMessageBox::Ok}});
        m.cropOkBtn->click();
    }
    EXPECT_TRUE(m.cropHistory.isEmpty());
    EXPECT_TRUE(m.previewOriginal.empty());
    m.undoCropBtn->setEnabled(true);
    m.undoCropBtn->click();
    EXPECT_FALSE(m.undoCropBtn->isEnabled());
}
