// Opening a photo in the editor: choosing it, its category, its preview and
// thumbnail source, how it is shown at both window sizes, photos that cannot
// be read or are stored unusually, and the compare button.
#include "editorfixture.h"

#include "app/editor/jpegdatacheck.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/myslider.h"
#include "app/window/windowsize.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "lookfixtures.h"
#include "support/chooserscript.h"
#include "support/messageboxscript.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using namespace editortest;
using Loading = EditorTest;

// Turns a UTF-8 literal, such as the Chinese folder names and messages used below, into a QString.
QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The colour of the thumbnail drawn on a look button, read off the button.
QColor thumbnailColour(MyDrawLutButton *button)
{
    // Renders the button with grab() and samples the pixel at (40, 20), which these tests treat as
    // lying on the thumbnail.
    return QColor(button->grab().toImage().pixel(40, 20));
}

QColor rgb(cv::Vec3b bgr)
{
    // OpenCV holds pixels as blue, green, red, so the channels are reversed to build the QColor.
    return QColor(bgr[2], bgr[1], bgr[0]);
}

} // namespace

TEST_F(Loading, ThePhotoGivesItsCategoryPreviewThumbnailsAndPicture)
{
    RavqtProbe &m = *probe;
    // Looks are written for all six categories, so whichever category a photo selects has
    // thumbnails to compare.
    for (int category = 0; category < 6; ++category)
        writeConstantLooks(looksFolder(), category);
    // The stored size and preview size are width by height. A preview is 1200 wide unless it would
    // be taller than 990: 400 by 800 becomes 495 by 990. The thumbnail source is 82 wide: 600 by
    // 400 gives 82 by 82 * 400 / 600 ≈ 55. The 1200 by 1200 square preview is shown at 990 by 990
    // to fit the 990-high area.
    const struct {
        const char *name;
        const char *relative;
        cv::Size stored;
        int category;
        cv::Size preview;
        cv::Size thumbSource;
        QSize shownLarge;
        QSize shownSmall;
    } photos[] = {
        // Small photos are enlarged to the preview size.
        {"landscape", "风光/lake.png", {600, 400}, 4, {1200, 800}, {82, 55}, {1200, 800}, {1065, 710}},
        {"portrait", "人像/face.png", {400, 800}, 2, {495, 990}, {82, 164}, {495, 990}, {359, 718}},
        {"square", "动物鸟类/owl.png", {2000, 2000}, 5, {1200, 1200}, {82, 82}, {990, 990}, {718, 718}},
        // The folder counts too; table order decides between two names.
        {"two names", "人文/人像/street.png", {900, 600}, 1, {1200, 800}, {82, 55}, {1200, 800}, {1065, 710}},
        // No name: the category in force stays.
        {"no category", "misc/plain.png", {300, 200}, 1, {1200, 800}, {82, 55}, {1200, 800}, {1065, 710}},
    };
    for (const auto &c : photos) {
        SCOPED_TRACE(c.name);
        // photo takes rows and then columns, so the stored height is passed first.
        const QString path = writePhoto(str(c.relative), photo(c.stored.height, c.stored.width));
        window->openAdjustment(path);

        EXPECT_EQ(m.category, c.category);
        EXPECT_EQ(m.categoryCombo->currentIndex(), c.category);
        EXPECT_EQ(m.imagePath, path);
        EXPECT_EQ(m.fullOriginal.size(), c.stored);
        EXPECT_EQ(m.fullOriginal.type(), CV_8UC3);
        // Both working images share data with their originals until a look changes them.
        EXPECT_EQ(m.fullWorking.data, m.fullOriginal.data) << "shared";
        EXPECT_EQ(m.previewOriginal.size(), c.preview);
        EXPECT_EQ(m.previewWorking.data, m.previewOriginal.data) << "shared";
        EXPECT_EQ(m.thumbSource.size(), c.thumbSource);
        EXPECT_EQ(shownPicture().size(), c.shownLarge);
        EXPECT_EQ(shownPicture(), displayed(m.previewOriginal));
        // Every button shows its look of the category and its caption.
        for (int n = 0; n < lookFilesPerCategory; ++n) {
            // lookSlot maps a category's look number to the button group and button id that show
            // it.
            const LookSlot slot = lookSlot(c.category, n);
            MyDrawLutButton *button = lookButton(slot.group, slot.buttonId);
            SCOPED_TRACE(n);
            EXPECT_EQ(thumbnailColour(button), rgb(lookColour(c.category, n)));
        }
        // The picture follows the window's size.
        QTest::mouseClick(m.normalBtn, Qt::LeftButton);
        EXPECT_EQ(shownPicture().size(), c.shownSmall);
        EXPECT_EQ(shownPicture(), displayed(m.previewOriginal));
        QTest::mouseClick(m.maxBtn, Qt::LeftButton);
        EXPECT_EQ(shownPicture().size(), c.shownLarge);
    }
}

TEST_F(Loading, TheFirstPhotoWithoutCategoryHasNoLooksUntilOneIsChosen)
{
    RavqtProbe &m = *probe;
    // Looks exist only for category 0, and the photo's folder names no category.
    writeConstantLooks(looksFolder(), 0);
    const QString path = writePhoto(QStringLiteral("misc/plain.png"), photo(200, 300));
    window->openAdjustment(path);
    // With no category in the path and none in force before, the category is -1.
    EXPECT_EQ(m.category, -1);
    EXPECT_EQ(m.categoryCombo->currentIndex(), -1) << "no entry shows while none is in force";
    EXPECT_TRUE(m.categoryCombo->lineEdit()->text().isEmpty());
    EXPECT_FALSE(m.fullOriginal.empty());
    // No thumbnails: the buttons keep their dark face.
    EXPECT_EQ(thumbnailColour(lookButton(LookGroup::Top, 0)), QColor(51, 51, 51));
    // Checking a look renders nothing without a category.
    clickLook(LookGroup::Top, 0);
    EXPECT_TRUE(sameImage(m.previewWorking, m.previewOriginal));

    // Choosing the first entry puts its category in force, as any other
    // entry does: the looks reset, then the category's thumbnails and looks.
    {
        // The script is scoped to the combo change, so it answers with Yes only the question that
        // change raises.
        MessageBoxScript question({{str("提示"), str("切换类别后，当前效果将重置！"), QMessageBox::Yes}});
        m.categoryCombo->setCurrentIndex(0);
    }
    EXPECT_EQ(m.category, 0);
    EXPECT_EQ(m.categoryCombo->lineEdit()->text(), lutCategoryNames[0]);
    EXPECT_EQ(m.topGroup->checkedId(), -1);
    for (int n = 0; n < lookFilesPerCategory; ++n) {
        const LookSlot slot = lookSlot(0, n);
        SCOPED_TRACE(n);
        EXPECT_EQ(thumbnailColour(lookButton(slot.group, slot.buttonId)), rgb(lookColour(0, n)));
    }
    clickLook(LookGroup::Top, 0);
    // The 300 by 200 photo is enlarged to 1200 wide, which gives 200 * 1200 / 300 = 800 rows. The
    // look is constant, so every pixel takes its colour.
    EXPECT_TRUE(sameImage(m.previewWorking, flat(200 * 1200 / 300, 1200, lookColour(0, 0))));
}

// Opening a photo writes the application folder under the productName key. Once an install
// location is stored, a later open leaves that key as it is, here empty.
TEST_F(Loading, InstallLocationIsRecordedOnlyWhenMissing)
{
    const QString path = writePhoto(QStringLiteral("a.png"), photo(20, 30));
    window->openAdjustment(path);
    EXPECT_EQ(readSetting(uninstallRegPath, productName), QCoreApplication::applicationDirPath());

    ASSERT_TRUE(writeSetting(uninstallRegPath, productName, QString()));
    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, QStringLiteral("/opt/somewhere")));
    window->openAdjustment(path);
    EXPECT_EQ(readSetting(uninstallRegPath, productName), QString());
}

TEST_F(Loading, APhotoThatCannotBeReadIsReportedAndTouchesNothing)
{
    RavqtProbe &m = *probe;
    writeConstantLooks(looksFolder(), 4);
    const QString good = writePhoto(str("风光/lake.png"), photo(400, 600));
    const QString folder = QFileInfo(good).absolutePath();
    // JPEG and PNG encodings of the same photo, so the truncated rows are cut from real files. A
    // cut at 40 % keeps the first size * 2 / 5 bytes.
    const QByteArray jpeg = encodedImage(".jpg", photo(400, 600));
    const QByteArray png = encodedImage(".png", photo(400, 600));
    // A missing path or a folder gets one message; any other content that cannot be used gets the
    // other.
    const struct {
        const char *name;
        QString path;
        QString message;
    } bad[] = {
        {"missing", photoPath(str("人像/absent.png")), str("图片不存在，请重新选择！")},
        {"empty", writePhotoFile(str("人像/empty.jpg"), QByteArray()), str("图片已损坏或不是支持的格式，无法打开！")},
        {"text", writePhotoFile(str("人像/notes.png"), "just some words\n"), str("图片已损坏或不是支持的格式，无法打开！")},
        {"error page", writePhotoFile(str("人像/download.jpg"), "<html><body>404 Not Found</body></html>"),
         str("图片已损坏或不是支持的格式，无法打开！")},
        {"cut JPEG header", writePhotoFile(str("人像/cut.jpg"), jpeg.left(300)),
         str("图片已损坏或不是支持的格式，无法打开！")},
        // The reader would decode the start and leave the rest grey.
        {"JPEG cut at 40 %", writePhotoFile(str("人像/cut40.jpg"), jpeg.left(jpeg.size() * 2 / 5)),
         str("图片已损坏或不是支持的格式，无法打开！")},
        {"PNG cut at 40 %", writePhotoFile(str("人像/cut40.png"), png.left(png.size() * 2 / 5)),
         str("图片已损坏或不是支持的格式，无法打开！")},
        // Each scan is one more pass of the decoder over the picture: tens
        // of thousands would hold the window for minutes.
        {"JPEG of one scan more than allowed",
         writePhotoFile(str("人像/scans.jpg"), jpegWithScans(photo(48, 64), jpegScanLimit + 1)),
         str("图片已损坏或不是支持的格式，无法打开！")},
        {"a folder", folder, str("图片不存在，请重新选择！")},
    };

    // Editing state is set up first: look 1, slider at 60, one crop, and undo enabled. Every bad
    // open must leave all of it alone.
    window->openAdjustment(good);
    clickLook(LookGroup::Top, 1);
    m.topSlider->setValue(60);
    m.cropHistory = {QRect(0, 0, 600, 400)};
    m.undoCropBtn->setEnabled(true);
    // Copies of a cv::Mat share its data, so keeping the data pointers lets the checks detect any
    // replacement of the images.
    const cv::Mat full = m.fullOriginal;
    const cv::Mat shown = m.previewWorking;
    const QImage picture = shownPicture();

    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        {
            MessageBoxScript message({{str("警告"), c.message, QMessageBox::Ok}});
            window->openAdjustment(c.path);
            // Each bad path raises exactly one warning.
            ASSERT_EQ(message.shown().size(), 1u);
            EXPECT_EQ(message.shown()[0].icon, QMessageBox::Warning);
        }
        EXPECT_EQ(m.fullOriginal.data, full.data);
        EXPECT_EQ(m.previewWorking.data, shown.data);
        EXPECT_EQ(shownPicture(), picture);
        EXPECT_EQ(m.imagePath, good);
        EXPECT_EQ(m.category, 4) << "the path names category 2, which is not taken";
        EXPECT_EQ(m.categoryCombo->currentIndex(), 4);
        EXPECT_EQ(m.topGroup->checkedId(), 1);
        EXPECT_EQ(m.topSlider->value(), 60);
        EXPECT_EQ(m.cropHistory.size(), 1);
        EXPECT_TRUE(m.undoCropBtn->isEnabled());
    }

    // A photo that can be read forgets the crops and the looks.
    window->openAdjustment(good);
    EXPECT_TRUE(m.cropHistory.isEmpty());
    EXPECT_FALSE(m.undoCropBtn->isEnabled());
    EXPECT_EQ(m.topGroup->checkedId(), -1);
    EXPECT_EQ(m.topSlider->value(), 100);
    EXPECT_TRUE(m.topSlider->isEnabled()) << "a full reset keeps the enabled state";
}

// Scaling by 257 maps 0..255 onto the 16-bit range: 255 * 257 = 65535.
TEST_F(Loading, UnusualPhotoTypesAreShownAndRetouchedAs8BitBgr)
{
    RavqtProbe &m = *probe;
    writeConstantLooks(looksFolder(), 4);
    const cv::Mat colour = photo(40, 60);
    cv::Mat grey, alpha, deep;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(colour, alpha, cv::COLOR_BGR2BGRA);
    colour.convertTo(deep, CV_16UC3, 257.0);
    const struct {
        const char *name;
        const char *file;
        cv::Mat stored;
    } photos[] = {
        {"grey", "风光/grey.png", grey},
        {"alpha", "风光/alpha.png", alpha},
        {"16-bit", "风光/deep.png", deep},
        {"16-bit TIFF", "风光/deep.tiff", deep},
        {"BMP", "风光/plain.bmp", colour},
    };
    for (const auto &c : photos) {
        SCOPED_TRACE(c.name);
        // strrchr returns the extension including its dot, and that extension chooses the encoder.
        const QString path = writePhotoFile(str(c.file), encodedImage(strrchr(c.file, '.'), c.stored));
        window->openAdjustment(path);
        ASSERT_EQ(m.fullOriginal.type(), CV_8UC3);
        EXPECT_EQ(m.fullOriginal.size(), cv::Size(60, 40));
        EXPECT_EQ(m.previewOriginal.type(), CV_8UC3);
        EXPECT_EQ(shownPicture(), displayed(m.previewOriginal));
        // A look renders on it like on any photo: every pixel its colour.
        clickLook(LookGroup::Bottom, 3);
        const cv::Vec3b expected = lookColour(4, 11);
        EXPECT_TRUE(sameImage(m.previewWorking, flat(m.previewOriginal.rows, m.previewOriginal.cols, expected)));
        EXPECT_EQ(thumbnailColour(lookButton(LookGroup::Bottom, 3)), rgb(expected));
    }
}

TEST_F(Loading, ARotatedJpegIsShownUpright)
{
    RavqtProbe &m = *probe;
    // Stored 60 x 40 with a left half black and a right half white; turned
    // clockwise it is 40 x 60 with the black half on top.
    cv::Mat stored = flat(40, 60, cv::Vec3b(0, 0, 0));
    // Columns 30 to 59 are set to white, so the right half is white and the left half stays black.
    stored(cv::Rect(30, 0, 30, 40)).setTo(cv::Scalar(255, 255, 255));
    const QString path = writePhotoFile(str("风光/turned.jpg"), jpegTurnedClockwise(stored));
    window->openAdjustment(path);
    ASSERT_EQ(m.fullOriginal.size(), cv::Size(40, 60));
    // Blue values near the top must be dark and near the bottom light. The margins of 40 allow for
    // JPEG error around the edge between the halves.
    EXPECT_LT(m.fullOriginal.at<cv::Vec3b>(5, 20)[0], 40);
    EXPECT_GT(m.fullOriginal.at<cv::Vec3b>(55, 20)[0], 215);
    // The upright 40 by 60 photo is taller than wide, so its preview is 990 high and 40 * 990 / 60
    // = 660 wide. It fits the large area without scaling.
    EXPECT_EQ(m.previewOriginal.size(), cv::Size(660, 990)) << "a portrait preview";
    const QImage picture = shownPicture();
    ASSERT_EQ(picture.size(), QSize(660, 990));
    EXPECT_LT(qGray(picture.pixel(330, 50)), 40);
    EXPECT_GT(qGray(picture.pixel(330, 940)), 215);
}

TEST_F(Loading, TheAddButtonAsksForAPhotoWithEveryPatternReadable)
{
    RavqtProbe &m = *probe;
    const QString path = writePhoto(str("风光/lake.png"), photo(40, 60));
    m.addBtn->show();
    {
        // The script answers the open-file request with the written path, so the click opens that
        // photo.
        ChooserScript chooser({{platform::ChooserRequest::OpenFileName, str("打开文件"), path}});
        QTest::mouseClick(m.addBtn, Qt::LeftButton);
        ASSERT_EQ(chooser.shown().size(), 1u);
        const platform::ChooserRequest request = chooser.shown()[0];
        EXPECT_EQ(request.parent, window.get());
        EXPECT_EQ(request.dir, QStringLiteral("./"));
        // The patterns as the chooser reads them from the filter.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(request.filter);
        auto *model = dialog.findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->nameFilters(), (QStringList{QStringLiteral("*.bmp"), QStringLiteral("*.jpg"),
                                                     QStringLiteral("*.jpeg"), QStringLiteral("*.tiff"),
                                                     QStringLiteral("*.png")}));
    }
    EXPECT_EQ(m.imagePath, path);
    // The photo's folder gives category 4, as in the first test, and once a photo is shown the add
    // button is hidden.
    EXPECT_EQ(m.category, 4);
    EXPECT_TRUE(m.addBtn->isHidden());
}

TEST_F(Loading, ACancelledOrFailedChoiceLeavesTheAddButton)
{
    RavqtProbe &m = *probe;
    m.addBtn->show();
    {
        // An empty answer stands for a cancelled chooser, which raises the failure warning. The
        // second choice is a file that cannot be decoded.
        ChooserScript chooser({{platform::ChooserRequest::OpenFileName, str("打开文件"), QString()}});
        MessageBoxScript warning({{str("警告"), str("打开图片失败!"), QMessageBox::Ok}});
        window->clickedAddBtn();
    }
    EXPECT_FALSE(m.addBtn->isHidden());
    EXPECT_TRUE(m.imagePath.isEmpty());

    const QString broken = writePhotoFile(QStringLiteral("broken.png"), "not a picture");
    {
        ChooserScript chooser({{platform::ChooserRequest::OpenFileName, str("打开文件"), broken}});
        MessageBoxScript warning({{str("警告"), str("图片已损坏或不是支持的格式，无法打开！"), QMessageBox::Ok}});
        window->clickedAddBtn();
    }
    EXPECT_FALSE(m.addBtn->isHidden()) << "no photo is shown: the user may try again";
    EXPECT_TRUE(m.imagePath.isEmpty());
}

TEST_F(Loading, TheCompareButtonShowsTheUntouchedPhotoAndALookClickTakesItAway)
{
    RavqtProbe &m = *probe;
    writeConstantLooks(looksFolder(), 4);
    window->openAdjustment(writePhoto(str("风光/lake.png"), photo(400, 600)));
    // The untouched photo is shown in a child label named originalLabel, laid over the picture.
    auto *overlay = m.drawLabel->findChild<QLabel *>(QStringLiteral("originalLabel"));
    ASSERT_NE(overlay, nullptr);
    // The button's tooltip and image change with each state, while its hover image stays the same
    // in every state.
    const auto looksLike = [&](const char *toolTip, const char *image) {
        EXPECT_EQ(m.contrastBtn->toolTip(), str(toolTip));
        EXPECT_TRUE(m.contrastBtn->styleSheet().contains(QStringLiteral("image:url(:/RAVQT/Resources/%1)").arg(QLatin1String(image))))
            << m.contrastBtn->styleSheet().toStdString();
        EXPECT_TRUE(
            m.contrastBtn->styleSheet().contains(QStringLiteral(":hover{image:url(:/RAVQT/Resources/contrast_eye_normal.png)")));
    };
    looksLike("查看原图", "contrast_eye_hover.png");

    // A look is applied first, so the untouched photo differs from the working one.
    clickLook(LookGroup::Top, 0);
    QTest::mouseClick(m.contrastBtn, Qt::LeftButton);
    EXPECT_TRUE(overlay->isVisible());
    looksLike("修图效果", "contrast_eye_normal_yellow.png");
    EXPECT_EQ(overlay->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB888), displayed(m.previewOriginal));

    QTest::mouseClick(m.contrastBtn, Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisible());
    looksLike("查看原图", "contrast_eye_hover.png");

    // Compare is turned on again, and clicking a look then hides the overlay and restores the
    // button's normal tooltip and image.
    QTest::mouseClick(m.contrastBtn, Qt::LeftButton);
    clickLook(LookGroup::Middle, 2);
    EXPECT_FALSE(overlay->isVisible());
    looksLike("查看原图", "contrast_eye_hover.png");
}
