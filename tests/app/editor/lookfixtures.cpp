#include "lookfixtures.h"

#include "luttestsupport.h"

#include "app/editor/jpegdatacheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace editortest {

cv::Vec3b lookColour(int category, int fileNumber)
{
    return cv::Vec3b(uchar(20 + 11 * fileNumber), uchar(40 + 30 * category), uchar(230 - 9 * fileNumber));
}

std::string constantCube(cv::Vec3b bgr)
{
    const luttest::Point point{(float(bgr[2]) + 0.5f) / 255.0f, (float(bgr[1]) + 0.5f) / 255.0f,
        (float(bgr[0]) + 0.5f) / 255.0f};
    return luttest::cubeText(2, [point](int, int, int) { return point; });
}

std::string curvedCube()
{
    const int size = 9;
    return luttest::cubeText(size, [](int r, int g, int b) { return luttest::curvedPoint(size, r, g, b); });
}

QString writeLook(const QString &folder, int category, int fileNumber, const std::string &text)
{
    const QString path = QStringLiteral("%1/%2/%3.CUBE").arg(folder).arg(category).arg(fileNumber);
    writeFile(path, QByteArray::fromStdString(text));
    return path;
}

void writeConstantLooks(const QString &folder, int category)
{
    for (int n = 0; n < 20; ++n)
        writeLook(folder, category, n, constantCube(lookColour(category, n)));
}

cv::Mat flat(int rows, int cols, cv::Vec3b bgr)
{
    return cv::Mat(rows, cols, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
}

cv::Mat photo(int rows, int cols)
{
    return luttest::photo(rows, cols);
}

bool sameImage(const cv::Mat &a, const cv::Mat &b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    return a.empty() || cv::norm(a, b, cv::NORM_INF) == 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}

QByteArray encodedImage(const char *extension, const cv::Mat &image, const std::vector<int> &params)
{
    std::vector<uchar> bytes;
    if (!cv::imencode(extension, image, bytes, params))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

QByteArray jpegTurnedClockwise(const cv::Mat &stored)
{
    const QByteArray jpeg = encodedImage(".jpg", stored);
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);         // big-endian, first IFD at 8
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, 1 value
    tiff += QByteArray("\x00\x06\x00\x00", 4);                 // value 6
    tiff += QByteArray("\x00\x00\x00\x00", 4);                 // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = payload.size() + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char((length >> 8) & 0xFF);
    app1 += char(length & 0xFF);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

QByteArray jpegWithScans(const cv::Mat &image, int scans)
{
    const QByteArray jpeg = encodedImage(".jpg", image, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    const auto byte = [&jpeg](int at) { return at < jpeg.size() ? static_cast<unsigned char>(jpeg[at]) : 0; };
    // The encoder writes its segments one after the other, each scan's
    // compressed data right after its start-of-scan segment, up to the next
    // marker (an FF that is neither stuffed nor a restart marker).
    int written = 0;
    int lastScan = -1;
    int at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xD9) {
        const unsigned char code = byte(at + 1);
        int next = at + 2 + (byte(at + 2) << 8 | byte(at + 3));
        if (code == 0xDA) {
            ++written;
            lastScan = at;
            while (next + 1 < jpeg.size()
                   && !(byte(next) == 0xFF && byte(next + 1) != 0 && (byte(next + 1) & 0xF8) != 0xD0))
                ++next;
        }
        at = next;
    }
    if (lastScan < 0 || byte(at + 1) != 0xD9 || scans < written)
        return QByteArray();
    return jpeg.left(at) + jpeg.mid(lastScan, at - lastScan).repeated(scans - written) + jpeg.mid(at);
}

QByteArray jpegAtWorkLimit(int extraScans)
{
    constexpr int kWidth = 5000;
    constexpr int kScans = 250;
    static_assert(jpegDecodingWorkLimit % (qint64(kWidth) * kScans) == 0, "whole rows");
    static_assert(kScans < jpegScanLimit, "within the scan limit");
    const int height = int(jpegDecodingWorkLimit / (qint64(kWidth) * kScans));
    return jpegWithScans(flat(height, kWidth, cv::Vec3b(90, 140, 200)), kScans + extraScans);
}

std::string writePicture(const QString &folder, const QString &name, const cv::Mat &image)
{
    const QString path = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/" + folder + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(cv::imwrite(path.toStdString(), image));
    return QFile::encodeName(path).toStdString();
}

cv::Mat weightedLayers(const cv::Mat &base, const cv::Mat &layer, int value)
{
    const double s = double(float(value) / 100.0f);
    cv::Mat result;
    cv::addWeighted(base, 1.0 - s, layer, s, 0.0, result);
    return result;
}

} // namespace editortest
