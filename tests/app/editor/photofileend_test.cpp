// Telling a whole JPEG from one cut short, on the bytes and through files.
#include "app/editor/photofileend.h"
#include "lookfixtures.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

using namespace editortest;

QByteArray jpeg(const cv::Mat &image, const std::vector<int> &params = {})
{
    return encodedImage(".jpg", image, params);
}

// `bytes` with the segment `marker` holding `payload` put right after the
// start-of-image marker.
QByteArray withSegment(const QByteArray &bytes, unsigned char marker, const QByteArray &payload)
{
    const int length = payload.size() + 2;
    QByteArray segment("\xFF", 1);
    segment += char(marker);
    segment += char((length >> 8) & 0xFF);
    segment += char(length & 0xFF);
    return bytes.left(2) + segment + payload + bytes.mid(2);
}

// The first `percent` of `bytes`.
QByteArray cut(const QByteArray &bytes, int percent)
{
    return bytes.left(bytes.size() * percent / 100);
}

bool complete(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::ReadOnly) && jpegDataComplete(buffer);
}

TEST(PhotoFileEnd, AJpegIsWholeOnlyUpToItsEndMarker)
{
    const cv::Mat picture = photo(240, 320);
    const QByteArray baseline = jpeg(picture);
    const QByteArray progressive = jpeg(picture, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    const QByteArray restarts = jpeg(picture, {cv::IMWRITE_JPEG_RST_INTERVAL, 4});
    // An EXIF block carrying a whole thumbnail, end marker included, ahead of
    // the picture.
    const QByteArray thumbnail = jpeg(photo(24, 32));
    const QByteArray withThumbnail = withSegment(baseline, 0xE1, QByteArray("Exif\0\0", 6) + thumbnail);
    // A comment holding the bytes of an end marker.
    const QByteArray withComment = withSegment(baseline, 0xFE, QByteArray("a \xFF\xD9 b", 6));
    // Longer than the blocks the walk reads: the longest comment, all end
    // markers, ahead of a large picture.
    QByteArray endMarkers;
    while (endMarkers.size() < 65533)
        endMarkers += "\xFF\xD9";
    const QByteArray large = withSegment(jpeg(photo(900, 1200)), 0xFE, endMarkers.left(65533));
    ASSERT_GT(large.size(), 4 * 64 * 1024);
    ASSERT_TRUE(baseline.endsWith("\xFF\xD9"));
    QByteArray brokenLength = baseline;
    brokenLength[4] = 0;
    brokenLength[5] = 1; // the first segment's length, less than its own two bytes

    const struct {
        const char *name;
        QByteArray bytes;
        bool complete;
    } cases[] = {
        {"baseline", baseline, true},
        {"progressive", progressive, true},
        {"with restart markers", restarts, true},
        {"with a thumbnail", withThumbnail, true},
        {"with an end marker in a comment", withComment, true},
        {"followed by another picture", baseline + jpeg(photo(30, 40)), true},
        {"followed by other data", baseline + QByteArray(1000, '\x5A'), true},
        {"fill bytes before the end", baseline.chopped(2) + "\xFF\xFF\xFF\xD9", true},
        {"large", large, true},
        {"large cut at 98 %", cut(large, 98), false},
        {"large cut in the long comment", large.left(40000), false},
        {"baseline cut at 40 %", cut(baseline, 40), false},
        {"progressive cut at 40 %", cut(progressive, 40), false},
        {"progressive cut at 90 %", cut(progressive, 90), false},
        {"restart markers cut at 40 %", cut(restarts, 40), false},
        {"thumbnail whole, the picture cut", cut(withThumbnail, 60), false},
        {"end marker in a comment, the picture cut", cut(withComment, 60), false},
        {"without the last byte", baseline.chopped(1), false},
        {"without the end marker", baseline.chopped(2), false},
        {"cut inside a segment's length", baseline.left(5), false},
        {"cut in the headers", baseline.left(300), false},
        {"a segment's length broken", brokenLength, false},
        {"start of image alone", QByteArray("\xFF\xD8", 2), false},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1A\n\xFF\xD9", 10), false},
        {"nothing", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(complete(c.bytes), c.complete);
    }
}

TEST(PhotoFileEnd, OnlyAJpegFileCutShortEndsEarly)
{
    const QString folder = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/ends/";
    const cv::Mat picture = photo(600, 800);
    const QByteArray whole = jpeg(picture);
    ASSERT_GT(whole.size(), 64 * 1024);
    const QByteArray png = encodedImage(".png", picture);
    const struct {
        const char *name;
        const char *file;
        QByteArray bytes; // written unless null
        bool endsEarly;
    } cases[] = {
        {"whole JPEG", "whole.jpg", whole, false},
        {"JPEG cut short", "cut.jpg", cut(whole, 40), true},
        {"JPEG cut short, named otherwise", "cut.png", cut(whole, 40), true},
        {"whole PNG", "whole.png", png, false},
        {"PNG cut short: the reader refuses it itself", "cutpng.png", cut(png, 40), false},
        {"empty file", "empty.jpg", QByteArray(""), false},
        {"missing file", "missing.jpg", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + c.file;
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(writeFile(path, c.bytes));
        }
        EXPECT_EQ(photoFileEndsEarly(path), c.endsEarly);
    }
}

} // namespace
