// Telling a whole JPEG from one cut short or of too many scans, on the bytes
// and through files.
#include "app/editor/jpegdatacheck.h"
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

JpegData check(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return checkJpegData(buffer);
}

constexpr JpegData kWhole = JpegData::Whole;
constexpr JpegData kEndsEarly = JpegData::EndsEarly;
constexpr JpegData kTooManyScans = JpegData::TooManyScans;
constexpr JpegData kTooMuchWork = JpegData::TooMuchWork;

TEST(JpegDataCheck, AJpegIsWholeOnlyUpToItsEndMarkerAndWithinTheLimits)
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
    const QByteArray atScanLimit = jpegWithScans(photo(48, 64), jpegScanLimit);
    const QByteArray overScanLimit = jpegWithScans(photo(48, 64), jpegScanLimit + 1);
    ASSERT_FALSE(overScanLimit.isEmpty());
    // Scans inside a segment are not the picture's: a thumbnail of many scans
    // in an EXIF block.
    const QByteArray manyScansInside = withSegment(
        baseline, 0xE1, QByteArray("Exif\0\0", 6) + jpegWithScans(photo(8, 8), 2 * jpegScanLimit));
    ASSERT_LT(manyScansInside.size() - baseline.size(), 65536);
    // The work is scans x pixels: fewer scans than the scan limit over a
    // large picture.
    const QByteArray atWorkLimit = jpegAtWorkLimit();
    const QByteArray overWorkLimit = jpegAtWorkLimit(1);
    ASSERT_FALSE(overWorkLimit.isEmpty());
    // The size is the picture's own: a frame header of 65535 x 65535 inside
    // a segment (a thumbnail's) ahead of a picture of many scans.
    const QByteArray largeFrameInside = withSegment(
        atScanLimit, 0xE1, QByteArray("Exif\0\0\xFF\xD8\xFF\xC0\x00\x0B\x08\xFF\xFF\xFF\xFF\x01\x01\x11\x00\xFF\xD9", 23));

    const struct {
        const char *name;
        QByteArray bytes;
        JpegData found;
    } cases[] = {
        {"baseline", baseline, kWhole},
        {"progressive", progressive, kWhole},
        {"with restart markers", restarts, kWhole},
        {"with a thumbnail", withThumbnail, kWhole},
        {"with an end marker in a comment", withComment, kWhole},
        {"followed by another picture", baseline + jpeg(photo(30, 40)), kWhole},
        {"followed by other data", baseline + QByteArray(1000, '\x5A'), kWhole},
        {"fill bytes before the end", baseline.chopped(2) + "\xFF\xFF\xFF\xD9", kWhole},
        {"large", large, kWhole},
        {"progressive of as many scans as allowed", atScanLimit, kWhole},
        {"progressive of one scan more", overScanLimit, kTooManyScans},
        {"progressive of one scan more, cut after its scans", overScanLimit.chopped(2), kTooManyScans},
        {"a thumbnail of many scans inside a segment", manyScansInside, kWhole},
        {"progressive of as much work as allowed", atWorkLimit, kWhole},
        {"progressive of one scan more work", overWorkLimit, kTooMuchWork},
        {"progressive of one scan more work, cut after its scans", overWorkLimit.chopped(2), kTooMuchWork},
        {"a large frame header inside a segment", largeFrameInside, kWhole},
        {"a frame header cut short", withSegment(baseline, 0xC0, QByteArray("\x08\x01", 2)), kEndsEarly},
        {"large cut at 98 %", cut(large, 98), kEndsEarly},
        {"large cut in the long comment", large.left(40000), kEndsEarly},
        {"baseline cut at 40 %", cut(baseline, 40), kEndsEarly},
        {"progressive cut at 40 %", cut(progressive, 40), kEndsEarly},
        {"progressive cut at 90 %", cut(progressive, 90), kEndsEarly},
        {"restart markers cut at 40 %", cut(restarts, 40), kEndsEarly},
        {"thumbnail whole, the picture cut", cut(withThumbnail, 60), kEndsEarly},
        {"end marker in a comment, the picture cut", cut(withComment, 60), kEndsEarly},
        {"without the last byte", baseline.chopped(1), kEndsEarly},
        {"without the end marker", baseline.chopped(2), kEndsEarly},
        {"cut inside a segment's length", baseline.left(5), kEndsEarly},
        {"cut in the headers", baseline.left(300), kEndsEarly},
        {"a segment's length broken", brokenLength, kEndsEarly},
        {"start of image alone", QByteArray("\xFF\xD8", 2), kEndsEarly},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1A\n\xFF\xD9", 10), kEndsEarly},
        {"nothing", QByteArray(), kEndsEarly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes), c.found);
    }
}

TEST(JpegDataCheck, OnlyAJpegFileCutShortOrOfTooMuchWorkIsUnfit)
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
        bool unfit;
    } cases[] = {
        {"whole JPEG", "whole.jpg", whole, false},
        {"JPEG cut short", "cut.jpg", cut(whole, 40), true},
        {"JPEG cut short, named otherwise", "cut.png", cut(whole, 40), true},
        {"JPEG of as many scans as allowed", "scans.jpg", jpegWithScans(photo(48, 64), jpegScanLimit), false},
        {"JPEG of one scan more", "overscans.png", jpegWithScans(photo(48, 64), jpegScanLimit + 1), true},
        {"JPEG of as much work as allowed", "work.jpg", jpegAtWorkLimit(), false},
        {"JPEG of one scan more work", "overwork.jpg", jpegAtWorkLimit(1), true},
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
        EXPECT_EQ(jpegFileUnfit(path), c.unfit);
    }
}

} // namespace
