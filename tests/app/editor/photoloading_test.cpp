#include "app/editor/jpegdatacheck.h"
#include "app/editor/loadedphoto.h"
#include "app/editor/photocategory.h"
#include "app/editor/previewsize.h"
#include "app/editor/savedpicturefile.h"
#include "craftedpictures.h"
#include "lut/tobgr8.h"
#include "lookfixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using namespace editortest;

QString scratch(const QString &name)
{
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/photos/" + name;
}

cv::Vec3b at(const cv::Mat &image, int x, int y)
{
    return image.at<cv::Vec3b>(y, x);
}

bool near(cv::Vec3b a, cv::Vec3b b, int tolerance)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(a[c]) - int(b[c])) > tolerance)
            return false;
    }
    return true;
}

// `image` scaled by `factor` on both sides, as the resizer makes it from
// the factor.
cv::Mat scaledByFactor(const cv::Mat &image, float factor)
{
    cv::Mat result;
    cv::resize(image, result, cv::Size(), double(factor), double(factor), cv::INTER_AREA);
    return result;
}

// How far a value of `scaled` lies at most from the exact mean of its
// `k` × `k` cell of `image`: one half at most when each is that mean rounded.
double distanceFromCellMeans(const cv::Mat &image, const cv::Mat &scaled, int k)
{
    cv::Mat sums;
    cv::integral(image, sums, CV_64F);
    const int cn = image.channels();
    cv::Mat means(scaled.size(), CV_64FC(cn));
    for (int y = 0; y < means.rows; ++y) {
        const double *top = sums.ptr<double>(y * k), *bottom = sums.ptr<double>((y + 1) * k);
        double *mean = means.ptr<double>(y);
        for (int i = 0; i < means.cols * cn; ++i) {
            const int left = (i / cn) * k * cn + i % cn, right = left + k * cn;
            mean[i] = (bottom[right] - bottom[left] - top[right] + top[left]) / double(k * k);
        }
    }
    cv::Mat values;
    scaled.convertTo(values, CV_64F);
    return cv::norm(values, means, cv::NORM_INF);
}

// A deterministic 16-bit BGR picture with values over the whole range.
cv::Mat deepNoise(int rows, int cols)
{
    cv::Mat image(rows, cols, CV_16UC3);
    cv::RNG(2024).fill(image, cv::RNG::UNIFORM, 0, 65536);
    return image;
}

TEST(PhotoLoading, UnreadableFilesAreReportedAndGiveNoImage)
{
    const QByteArray jpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    QDir().mkpath(scratch("a folder.jpg"));
    const cv::Mat picture = photo(300, 400);
    cv::Mat deep;
    picture.convertTo(deep, CV_16U, 257.0);
    const QByteArray jpeg = encodedImage(".jpg", picture);
    const QByteArray progressive = encodedImage(".jpg", picture, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    const QByteArray png = encodedImage(".png", picture);
    const QByteArray deepPng = encodedImage(".png", deep);
    const QByteArray icon = qtEncoded("ico", QSize(32, 32));
    ASSERT_FALSE(icon.isEmpty()) << "Qt's image plugins are not installed: run scripts/setup-deps.sh";
    const struct {
        const char *name;
        QString path;
        QByteArray bytes; // written unless null
    } cases[] = {
        {"missing file", scratch("missing.jpg"), QByteArray()},
        {"empty path", QString(), QByteArray()},
        {"a folder", scratch("a folder.jpg"), QByteArray()},
        {"empty file", scratch("empty.jpg"), QByteArray("")},
        {"not an image", scratch("notes.png"), QByteArray("just some text\n")},
        {"error page saved as a picture", scratch("风光.jpg"),
            QByteArray("<!DOCTYPE html>\n<html><body><h1>404 Not Found</h1></body></html>\n")},
        {"corrupt JPEG", scratch("corrupt.jpg"), jpegStart + QByteArray(500, '\x5A')},
        {"corrupt PNG", scratch("corrupt.png"), QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(64, '\x01')},
        // Data that ends early: the decoder would fill the rest with grey.
        {"JPEG cut at 40 %", scratch("cut40.jpg"), jpeg.left(jpeg.size() * 2 / 5)},
        {"JPEG without its end marker", scratch("cutend.jpg"), jpeg.chopped(2)},
        {"progressive JPEG cut at 40 %", scratch("cutprogressive.jpg"), progressive.left(progressive.size() * 2 / 5)},
        {"PNG cut at 40 %", scratch("cut40.png"), png.left(png.size() * 2 / 5)},
        {"PNG without its end chunk", scratch("cutend.png"), png.chopped(12)},
        {"16-bit PNG cut at 90 %", scratch("cutdeep.png"), deepPng.left(deepPng.size() * 9 / 10)},
        // The decoder goes over the picture once a scan.
        {"JPEG of one scan more than allowed", scratch("scans.jpg"), jpegWithScans(photo(48, 64), jpegScanLimit + 1)},
        {"JPEG of one scan more work than allowed", scratch("work.jpg"), jpegAtWorkLimit(1)},
        // Formats Qt's image plugins read; the photo reader does not.
        {"icon file", scratch("icon.png"), icon},
        {"TGA", scratch("targa.bmp"), tgaStartingAsBmp()},
        {"GIF", scratch("animation.jpg"), gifOfOnePixel(QSize(1, 1), QPoint(0, 0), QSize(1, 1))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(writeFile(c.path, c.bytes));
        }
        QString error;
        EXPECT_TRUE(readPhoto(c.path, &error).empty());
        EXPECT_FALSE(error.isEmpty());
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(error, QString::fromUtf8("图片已损坏或不是支持的格式，无法打开！"));
        }
        const LoadedPhoto photo = loadPhoto(c.path);
        EXPECT_FALSE(photo.isLoaded());
        EXPECT_FALSE(photo.error.isEmpty());
        EXPECT_TRUE(photo.full.empty());
        EXPECT_TRUE(photo.preview.empty());
        EXPECT_TRUE(photo.thumbSource.empty());
    }
}

TEST(PhotoLoading, EveryPhotoTypeBecomes8BitBgr)
{
    const cv::Mat bgr = photo(20, 30);
    cv::Mat grey, greyBgr, bgra, bgr16, grey16;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(grey, greyBgr, cv::COLOR_GRAY2BGR);
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    for (int y = 0; y < bgra.rows; ++y)
        bgra.at<cv::Vec4b>(y, 3)[3] = 0; // fully transparent pixels keep their colour
    bgr.convertTo(bgr16, CV_16U, 257.0);
    grey.convertTo(grey16, CV_16U, 257.0);
    const struct {
        const char *name;
        const char *file;
        cv::Mat stored;
        cv::Mat expected;
    } cases[] = {
        {"8-bit BGR", "colour.png", bgr, bgr},
        {"grey", "grey.png", grey, greyBgr},
        {"with alpha (dropped)", "alpha.png", bgra, bgr},
        {"16-bit", "deep.png", bgr16, bgr},
        {"16-bit grey", "deepgrey.tiff", grey16, greyBgr},
        {"bitmap", "colour.bmp", bgr, bgr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch(c.file);
        ASSERT_TRUE(writeFile(path, encodedImage(strrchr(c.file, '.'), c.stored)));
        QString error = "left over";
        const cv::Mat read = readPhoto(path, &error);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(sameImage(read, c.expected));
    }
}

TEST(PhotoLoading, WholePhotosReadAsTheReaderDecodesThem)
{
    // Files that run to their end, also the program's own saves: each reads
    // as the reader decodes it, brought to 8-bit BGR.
    const cv::Mat picture = photo(90, 120);
    cv::Mat deep;
    picture.convertTo(deep, CV_16U, 257.0);
    const QByteArray jpeg = encodedImage(".jpg", picture);
    const QByteArray thumbnail = encodedImage(".jpg", photo(12, 16));
    const int exifLength = 6 + thumbnail.size() + 2;
    const QByteArray exif = QByteArray("\xFF\xE1", 2) + char(exifLength >> 8) + char(exifLength & 0xFF)
        + QByteArray("Exif\0\0", 6) + thumbnail;
    const struct {
        const char *name;
        const char *file;
        QByteArray bytes;
    } files[] = {
        {"baseline JPEG", "baseline.jpg", jpeg},
        {"progressive JPEG", "progressive.jpg", encodedImage(".jpg", picture, {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
        {"JPEG with restart markers", "restarts.jpg", encodedImage(".jpg", picture, {cv::IMWRITE_JPEG_RST_INTERVAL, 2})},
        {"JPEG with a thumbnail", "thumbnail.jpg", jpeg.left(2) + exif + jpeg.mid(2)},
        {"JPEG with data after it", "motion.jpg", jpeg + QByteArray(4000, '\x11')},
        {"JPEG of as many scans as allowed", "scans.jpg", jpegWithScans(picture, jpegScanLimit)},
        {"turned JPEG", "turned.jpg", jpegTurnedClockwise(picture)},
        {"PNG", "colour.png", encodedImage(".png", picture)},
        {"16-bit PNG", "deep.png", encodedImage(".png", deep)},
        {"TIFF", "colour.tiff", encodedImage(".tiff", picture)},
        {"BMP", "colour.bmp", encodedImage(".bmp", picture)},
    };
    const auto expectReadAsDecoded = [](const QString &path) {
        QString error = "left over";
        const cv::Mat read = readPhoto(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const cv::Mat decoded = cv::imread(path.toStdString(), cv::IMREAD_COLOR | cv::IMREAD_ANYDEPTH);
        ASSERT_FALSE(decoded.empty());
        EXPECT_TRUE(sameImage(read, lut::toBgr8(decoded)));
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = scratch(QString("whole/") + f.file);
        ASSERT_TRUE(writeFile(path, f.bytes));
        expectReadAsDecoded(path);
    }
    for (const char *format : {"JPG", "PNG", "TIFF"}) {
        SCOPED_TRACE(format);
        setting options;
        options.saveDir = QFile::encodeName(scratch("saved")).toStdString();
        options.fileName = format;
        options.format = format;
        QDir().mkpath(scratch("saved"));
        ASSERT_TRUE(writeSavedPicture(picture, options));
        expectReadAsDecoded(savedPictureFilePath(options));
    }
}

TEST(PhotoLoading, AnOrientationTagTurnsThePhotoUpright)
{
    // Four flat quadrants of a 40 × 20 picture stored on its side.
    const cv::Vec3b red(0, 0, 255), blue(255, 0, 0), green(0, 255, 0), white(255, 255, 255);
    cv::Mat stored(20, 40, CV_8UC3);
    stored(cv::Rect(0, 0, 20, 10)).setTo(cv::Scalar(red));
    stored(cv::Rect(20, 0, 20, 10)).setTo(cv::Scalar(blue));
    stored(cv::Rect(0, 10, 20, 10)).setTo(cv::Scalar(green));
    stored(cv::Rect(20, 10, 20, 10)).setTo(cv::Scalar(white));
    const QString path = scratch("phone.jpg");
    ASSERT_TRUE(writeFile(path, jpegTurnedClockwise(stored)));

    const LoadedPhoto photo = loadPhoto(path);
    ASSERT_TRUE(photo.isLoaded()) << photo.error.toStdString();
    ASSERT_EQ(photo.full.size(), cv::Size(20, 40));
    // Turned clockwise: the left column of the stored picture is now the top row.
    EXPECT_TRUE(near(at(photo.full, 5, 5), green, 40));
    EXPECT_TRUE(near(at(photo.full, 15, 5), red, 40));
    EXPECT_TRUE(near(at(photo.full, 5, 35), white, 40));
    EXPECT_TRUE(near(at(photo.full, 15, 35), blue, 40));
    // A portrait now: 990 rows high.
    EXPECT_EQ(photo.preview.size(), cv::Size(495, 990));
}

TEST(PhotoLoading, PreviewAndThumbnailSizes)
{
    const struct {
        int cols, rows;
        cv::Size preview;
        cv::Size thumb;
    } cases[] = {
        {600, 400, {1200, 800}, {82, 55}},    // enlarged; 800 × 82 / 1200 = 54.7
        {400, 600, {660, 990}, {82, 123}},    // portrait: 990 high
        {2000, 2000, {1200, 1200}, {82, 82}}, // square counts as landscape
        {4000, 3000, {1200, 900}, {82, 62}},
        {3000, 4000, {743, 990}, {82, 109}},  // 3000 × 0.2475 = 742.5, rounded
        {6000, 4003, {1200, 801}, {82, 55}},
        {3000, 2, {1200, 1}, {82, 1}},        // a strip keeps one row
        {10000, 1, {1200, 1}, {82, 1}},       // 1 × 0.12 rounds to nothing: one row
        {1, 10000, {1, 990}, {82, 81180}},    // and one column
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        const cv::Mat full(c.rows, c.cols, CV_8UC3, cv::Scalar(10, 20, 30));
        const cv::Mat preview = makePreview(full);
        EXPECT_EQ(preview.size(), c.preview);
        EXPECT_EQ(makeThumbSource(preview).size(), c.thumb);
    }
    EXPECT_FLOAT_EQ(previewFactor(4000, 3000), 0.3f);
    EXPECT_FLOAT_EQ(previewFactor(3000, 4000), 0.2475f);
    EXPECT_EQ(previewFactor(0, 0), 0.0f);
    EXPECT_TRUE(makePreview(cv::Mat()).empty());

    // Through a file, landscape and portrait.
    for (const cv::Size size : {cv::Size(600, 400), cv::Size(400, 600)}) {
        const QString path = scratch(QString("photo%1.png").arg(size.width));
        ASSERT_TRUE(writeFile(path, encodedImage(".png", photo(size.height, size.width))));
        const LoadedPhoto loaded = loadPhoto(path);
        ASSERT_TRUE(loaded.isLoaded());
        EXPECT_TRUE(sameImage(loaded.full, photo(size.height, size.width)));
        EXPECT_TRUE(sameImage(loaded.preview, makePreview(loaded.full)));
        EXPECT_TRUE(sameImage(loaded.thumbSource, makeThumbSource(loaded.preview)));
    }
}

TEST(PhotoLoading, PreviewAndThumbnailSourceAreScaledByTheirFactors)
{
    // Both sides by the factor itself: 1067 × 0.75 = 800.25 rounds to 800
    // rows, and the rows' area weights still follow 0.75, not 800 / 1067.
    // Sharp edges every few rows show any drift of the weights.
    cv::Mat full = photo(1067, 1600);
    for (int y = 0; y < full.rows; y += 7)
        full.row(y).setTo(cv::Scalar(255, 255, 255));
    const struct {
        const char *name;
        cv::Mat image;
        double factor;
    } cases[] = {
        {"landscape", full, 0.75},
        {"portrait", full.t(), double(990.0f / 1600.0f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat expected;
        cv::resize(c.image, expected, cv::Size(), c.factor, c.factor, cv::INTER_AREA);
        const cv::Mat preview = makePreview(c.image);
        EXPECT_TRUE(sameImage(preview, expected));

        const double thumbFactor = double(82.0f / float(preview.cols));
        cv::resize(preview, expected, cv::Size(), thumbFactor, thumbFactor, cv::INTER_AREA);
        EXPECT_TRUE(sameImage(makeThumbSource(preview), expected));
    }

    // A side that would round to nothing keeps one pixel, the mean of the
    // whole side: rows of 0 and 200 give 100.
    cv::Mat strip(2, 1200, CV_8UC3, cv::Scalar(0, 0, 0));
    strip.row(1).setTo(cv::Scalar(200, 200, 200));
    EXPECT_TRUE(sameImage(makeThumbSource(strip), flat(1, 82, cv::Vec3b(100, 100, 100))));
}

TEST(PhotoLoading, AWholeFractionIsTheMeanOfEachCell)
{
    // Each side of the photo k times that of the preview (or of the preview
    // that of the thumbnail source): each pixel is the mean of its k × k
    // cell. For these 8-bit photos that is also exactly what the factor
    // gives; for 16-bit pictures the factor's single-precision weights miss
    // the mean by a few levels.
    const struct {
        const char *name;
        cv::Mat image;
        bool thumb; // makeThumbSource, else makePreview
        cv::Size size;
        int k;
        bool sameAsFactor;
    } cases[] = {
        {"6000 x 4000", photo(4000, 6000), false, {1200, 800}, 5, true},
        {"2400 x 1600", photo(1600, 2400), false, {1200, 800}, 2, true},
        {"portrait 1980 x 2970", photo(2970, 1980), false, {660, 990}, 3, true},
        {"thumbnail of 410 x 990", photo(990, 410), true, {82, 198}, 5, true},
        {"16-bit 3600 x 2400", deepNoise(2400, 3600), false, {1200, 800}, 3, false},
        {"16-bit thumbnail of 574 x 700", deepNoise(700, 574), true, {82, 100}, 7, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat result = c.thumb ? makeThumbSource(c.image) : makePreview(c.image);
        ASSERT_EQ(result.size(), c.size);
        EXPECT_EQ(result.type(), c.image.type());
        EXPECT_LE(distanceFromCellMeans(c.image, result, c.k), 0.5);
        const float factor = c.thumb ? 82.0f / float(c.image.cols) : previewFactor(c.image.cols, c.image.rows);
        if (c.sameAsFactor) {
            EXPECT_TRUE(sameImage(result, scaledByFactor(c.image, factor)));
        }
    }
}

TEST(PhotoLoading, OtherRatiosAreScaledByTheFactor)
{
    // The width a whole multiple but not the height, each side a whole
    // multiple but of different numbers, and a whole ratio the resizer does
    // not take as one (1 / (1 / 49) is not 49 in double): each is exactly
    // what the factor gives, not what the resizer makes of the size.
    cv::Mat striped = photo(2401, 3600);
    for (int y = 0; y < striped.rows; y += 7)
        striped.row(y).setTo(cv::Scalar(255, 255, 255));
    cv::Mat strip = photo(4, 3600);
    strip.row(3).setTo(cv::Scalar(255, 255, 255)); // outside the one row's 3 × 3 cells
    const struct {
        const char *name;
        cv::Mat image;
        bool thumb; // makeThumbSource, else makePreview
        cv::Size size;
    } cases[] = {
        {"3600 x 2401", striped, false, {1200, 800}},
        {"3600 x 4", strip, false, {1200, 1}},
        {"16-bit thumbnail of 4018 x 98", deepNoise(98, 4018), true, {82, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat result = c.thumb ? makeThumbSource(c.image) : makePreview(c.image);
        EXPECT_EQ(result.size(), c.size);
        const float factor = c.thumb ? 82.0f / float(c.image.cols) : previewFactor(c.image.cols, c.image.rows);
        EXPECT_TRUE(sameImage(result, scaledByFactor(c.image, factor)));
    }
}

TEST(PhotoLoading, CategoryFromTheFolderOrFileName)
{
    const struct {
        const char *path;
        int category;
    } cases[] = {
        {"/home/me/人像/IMG_0001.jpg", 2},        // the folder names it
        {"/home/me/照片/人文与人像.jpg", 1},      // both: table order wins
        {"/data/自然景观/风光/a.png", 0},
        {"/data/动物鸟类.tiff", 5},
        {"/data/黑白影调x.bmp", 3},
        {"/data/风光.jpg", 4},
        {"/home/me/photo.jpg", -1},               // none: the caller keeps its category
        {"人像.jpg", -1},                         // only at the first character
        {"x人像.jpg", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(categoryFromPath(QString::fromUtf8(c.path)), c.category);
    }
}

} // namespace
