#include "app/dialogs/avatarpicture.h"
#include "app/dialogs/showappdialog.h"
#include "app/dialogs/userdialog.h"
#include "app/editor/jpegdatacheck.h"
#include "craftedpictures.h"
#include "lookfixtures.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using editortest::encodedImage;
using editortest::gifExtensions;
using editortest::gifOfOnePixel;
using editortest::jpegAtWorkLimit;
using editortest::jpegWithScans;
using editortest::photo;
using editortest::qtEncoded;
using editortest::tgaStartingAsBmp;
using editortest::webpAnimationOnCanvas;

// The popup as the main window holds it: a child of a window, shown.
struct PopupFixture : ::testing::Test {
    QWidget window;
    UserDialog *popup = nullptr;
    QLabel *face = nullptr;
    void SetUp() override
    {
        window.resize(1100, 700);
        popup = new UserDialog(&window, QString(), QString());
        popup->move(700, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        popup->show();
        face = popup->findChild<QLabel *>(QStringLiteral("faceLabel"));
        ASSERT_NE(face, nullptr);
    }
};

QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    return picture.save(path) ? path : QString();
}

} // namespace

TEST_F(PopupFixture, IsAFramelessChildOfTheWindowWithItsPlaceholderAvatar)
{
    EXPECT_EQ(popup->windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint));
    EXPECT_FALSE(popup->isWindow());
    EXPECT_EQ(popup->size(), QSize(356, 215));
    EXPECT_FALSE(face->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(PopupFixture, LeavingOrLosingTheFocusHidesIt)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> send;
    } cases[] = {
        {"leave", [](QWidget *w) { QEvent e(QEvent::Leave); QApplication::sendEvent(w, &e); }},
        {"focus out", [](QWidget *w) { QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason); QApplication::sendEvent(w, &e); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        popup->show();
        ASSERT_TRUE(popup->isVisible());
        c.send(popup);
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(PopupFixture, ClickingAnotherWidgetThatTakesTheFocusHidesIt)
{
    auto *other = new QLineEdit(&window);
    other->setGeometry(10, 10, 100, 30);
    other->show();
    QApplication::setActiveWindow(&window);
    popup->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(popup->hasFocus());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupFixture, LogoutEmitsOncePerClickAndHides)
{
    QSignalSpy logout(popup, &UserDialog::userLogout);
    auto *quit = popup->findChild<QPushButton *>(QStringLiteral("quitBtn"));
    ASSERT_NE(quit, nullptr);
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(logout.count(), 1);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupFixture, AvatarIsScaledIntoTheLabelKeepingItsShape)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *file;
        QSize picture;
        QSize shown;
    } cases[] = {
        {"wide.png", {200, 100}, {50, 25}},
        {"tall.jpg", {60, 120}, {25, 50}},
        {"small.png", {20, 20}, {50, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = writePicture(dir, QString::fromLatin1(c.file), c.picture);
        ASSERT_FALSE(path.isEmpty());
        popup->setUserIcon(path);
        EXPECT_EQ(face->pixmap(Qt::ReturnByValue).size(), c.shown);
    }
}

TEST_F(PopupFixture, AvatarThatDoesNotLoadLeavesTheLabelEmpty)
{
    popup->setUserIcon(QStringLiteral("/nonexistent/ZEFA.jpg"));
    EXPECT_TRUE(face->pixmap(Qt::ReturnByValue).isNull());
}

// Pictures of any pixel count in a small file: one bit a pixel.
QString writeLargePicture(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    QImage picture(size, QImage::Format_Mono);
    picture.fill(1);
    const QString path = dir.filePath(name);
    return picture.save(path, "PNG") ? path : QString();
}

TEST_F(PopupFixture, AvatarOfMoreThan16MegapixelsIsNotDecoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shown = writeLargePicture(dir, "16mp.jpg", {4000, 4000});
    const QString over = writeLargePicture(dir, "over.jpg", {4000, 4001});
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_FALSE(over.isEmpty());
    popup->setUserIcon(shown);
    EXPECT_EQ(face->pixmap(Qt::ReturnByValue).size(), QSize(50, 50));
    popup->setUserIcon(over);
    EXPECT_TRUE(face->pixmap(Qt::ReturnByValue).isNull());
}

// The size comes from the picture's header and bounds the decoding; the
// picture is decoded scaled into the box, whatever its file is named. The
// size bounded is what the decoder allocates: a GIF's logical screen and a
// WebP's canvas, whatever their first frame's size. Only the formats whose
// header tells that size are read, each by its own reader, and a JPEG only
// when it is whole and within the limits of scans and of decoding work.
TEST(AvatarPicture, IsReadScaledIntoItsBoxOrRefusedFromItsHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = qtEncoded("png", QSize(8, 8));
    auto writeBytes = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // A 20 x 10 picture in `format`, under a name that says another.
    auto writeFormat = [&](const QString &name, const char *format) {
        QImage picture(QSize(20, 10), QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = dir.filePath(QString::fromLatin1(format) + name);
        return picture.save(path, format) ? path : QString();
    };
    const QByteArray webp = qtEncoded("webp", QSize(20, 10));
    const QByteArray tiff = qtEncoded("tiff", QSize(20, 10));
    const QByteArray icon = qtEncoded("ico", QSize(20, 10));
    for (const QByteArray *written : {&webp, &tiff, &icon}) {
        ASSERT_FALSE(written->isEmpty()) << "Qt's image plugins are not installed: run scripts/setup-deps.sh";
    }
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                         "<rect width=\"20\" height=\"10\" fill=\"green\"/></svg>");
    const QPoint corner(0, 0);
    const QSize onePixel(1, 1);
    const struct {
        const char *name;
        QString path;
        QSize read; // 0 x 0: nothing read
        bool refused;
        // Read by Qt's reader when it is left to tell the format itself.
        bool readByQtAlone = false;
    } cases[] = {
        {"wide, shrunk", writePicture(dir, "wide.png", {300, 100}), {60, 20}, false},
        {"small, enlarged", writePicture(dir, "small.png", {10, 5}), {60, 30}, false},
        {"a PNG named .jpg", writeBytes("ZEFA.jpg", png), {60, 60}, false},
        {"16 megapixels", writeLargePicture(dir, "16mp.png", {4000, 4000}), {60, 60}, false},
        {"one row more", writeLargePicture(dir, "over.png", {4000, 4001}), QSize(0, 0), true},
        {"header cut off", writeBytes("cut.jpg", png.left(12)), QSize(0, 0), true},
        {"a GIF", writeBytes("gif.jpg", gifOfOnePixel(onePixel, corner, onePixel)), {60, 60}, false},
        {"a GIF with extensions before its frame",
            writeBytes("comment.jpg", gifOfOnePixel(onePixel, corner, onePixel, gifExtensions(QByteArray(300, 'c')))),
            {60, 60}, false},
        // The decoder allocates the logical screen; the reader tells the
        // frame's size.
        {"a GIF of a 16-megapixel screen around one pixel",
            writeBytes("screen.jpg", gifOfOnePixel({4000, 4000}, corner, onePixel)), {60, 60}, false},
        {"a GIF of a screen one row over around one pixel",
            writeBytes("overscreen.jpg", gifOfOnePixel({4000, 4001}, corner, onePixel)), QSize(0, 0), true},
        {"a GIF of a 16383 x 16383 screen around one pixel",
            writeBytes("16383.jpg", gifOfOnePixel({16383, 16383}, corner, onePixel, gifExtensions("x"))),
            QSize(0, 0), true},
        {"a GIF without a screen, its frame far out",
            writeBytes("far.jpg", gifOfOnePixel({0, 0}, {20000, 20000}, onePixel)), QSize(0, 0), true},
        {"a GIF ending before its frame", writeBytes("noframe.jpg", gifOfOnePixel(onePixel, corner, onePixel).left(13)),
            QSize(0, 0), true},
        {"a BMP", writeFormat("picture.png", "BMP"), {60, 30}, false},
        {"a WebP", writeBytes("webp.jpg", webp), {60, 30}, false},
        {"a WebP animation of a 16383 x 16383 canvas around one pixel",
            writeBytes("canvas.jpg", webpAnimationOnCanvas({16383, 16383})), QSize(0, 0), true},
        {"another format", writeFormat("picture.png", "PPM"), QSize(0, 0), true, true},
        {"a TIFF", writeBytes("tiff.png", tiff), QSize(0, 0), true, true},
        {"an icon file", writeBytes("icon.bmp", icon), QSize(0, 0), true, true},
        {"an SVG", writeBytes("drawing.png", svg), QSize(0, 0), true},
        // Starts as a BMP, and only a reader that guesses reads it.
        {"a TGA that starts as a BMP", writeBytes("targa.jpg", tgaStartingAsBmp()), QSize(0, 0), true, true},
        {"not a picture", writeBytes("page.jpg", "<html>404</html>"), QSize(0, 0), true},
        // The decoder goes over the picture once a scan.
        {"a JPEG of as many scans as allowed", writeBytes("scans.jpg", jpegWithScans(photo(48, 64), jpegScanLimit)),
            {60, 45}, false},
        {"a JPEG of one scan more", writeBytes("overscans.png", jpegWithScans(photo(48, 64), jpegScanLimit + 1)),
            QSize(0, 0), true},
        {"a JPEG of one scan more work than allowed", writeBytes("overwork.png", jpegAtWorkLimit(1)), QSize(0, 0),
            true},
        {"a JPEG cut short", writeBytes("cut.png", encodedImage(".jpg", photo(48, 64)).chopped(2)), QSize(0, 0), true},
        {"no file", dir.filePath("missing.jpg"), QSize(0, 0), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AvatarPicture picture = readAvatarPicture(c.path, QSize(60, 60));
        EXPECT_EQ(picture.refused, c.refused);
        EXPECT_EQ(picture.image.size(), c.read);
        if (c.readByQtAlone) {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(QImageReader(&file).read().isNull()) << "the refusal is the program's own";
        }
    }
}

TEST_F(PopupFixture, ShowsTheUserNameAsTyped)
{
    auto *name = popup->findChild<QLabel *>(QStringLiteral("nameLabel"));
    ASSERT_NE(name, nullptr);
    popup->setUserInfo(QStringLiteral("摄影师小王"));
    EXPECT_EQ(name->text(), QStringLiteral("摄影师小王"));

    // A name that looks like markup is shown as it is, never rendered: the
    // markup's red would show only if it were.
    popup->setUserInfo(QStringLiteral("<font color=\"#FF0000\">王</font>"));
    const QImage shown = name->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_EQ(red, 0);
}

TEST(ShowAppDialog, ContactPictureIsFittedIntoTheAreaAndCentred)
{
    ShowAppDialog dialog(nullptr, QString(), QString());
    auto *area = dialog.findChild<QLabel *>(QStringLiteral("label_2"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometry(), QRect(0, 40, 261, 261));
    EXPECT_EQ(area->alignment(), Qt::AlignCenter);

    // The product's own picture is there and fits.
    EXPECT_FALSE(area->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_LE(area->pixmap(Qt::ReturnByValue).width(), 261);
    EXPECT_LE(area->pixmap(Qt::ReturnByValue).height(), 261);

    const struct {
        QSize picture;
        QSize shown;
    } cases[] = {
        {{400, 300}, {261, 196}}, // wide: to the width
        {{200, 200}, {200, 200}}, // fits: its own size
        {{300, 600}, {131, 261}}, // tall: to the height
        {{522, 1044}, {131, 261}}, // wider and taller: width first, then height
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::black);
        dialog.setContactPicture(picture);
        EXPECT_EQ(area->pixmap(Qt::ReturnByValue).size(), c.shown);
    }
}

TEST(ShowAppDialog, CloseButtonClosesItAndALeftDragMovesIt)
{
    QWidget window;
    window.resize(800, 600);
    auto *dialog = new ShowAppDialog(&window, QString(), QString());
    dialog->move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    dialog->show();
    EXPECT_FALSE(dialog->isWindow());

    auto *caption = dialog->findChild<QLabel *>(QStringLiteral("label"));
    ASSERT_NE(caption, nullptr);
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(35, 25));
    EXPECT_EQ(dialog->pos(), QPoint(130, 120));

    auto *close = dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}
