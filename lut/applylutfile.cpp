#include "lut/applylutfile.h"

#include "lut/comparenocase.h"
#include "lut/lut3d.h"
#include "lut/lut3dapply.h"
#include "lut/lutreaders.h"
#include "lut/tobgr8.h"

#include <opencv2/core.hpp>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using Reader = Lut3d *(*)(const char *path);

// The reader for a path's extension (null when there is none fitting); prints
// the message for a path without one.
Reader readerFor(const char *path)
{
    const char *dot = std::strrchr(path, '.');
    if (!dot) {
        std::printf("Unable to guess the format from the extension\n");
        return nullptr;
    }
    const char *extension = dot + 1;
    static const struct {
        const char *extension;
        Reader reader;
    } kReaders[] = {
        {"dat", readLutDat},
        {"3dl", readLut3dl},
        {"cube", readLutCube},
        {"m3d", readLutM3d},
    };
    for (const auto &entry : kReaders) {
        if (compareNoCase(extension, entry.extension) == 0)
            return entry.reader;
    }
    std::printf("Unrecognized '.%s' file type\n", extension);
    return nullptr;
}

} // namespace

cv::Mat applyLutFile(cv::Mat image, const char *path)
{
    if (!image.data || image.rows == 0 || image.cols == 0 || image.total() == 0
        || image.dims != 2) {
        std::printf("load: wenjian fail!\n");
        return cv::Mat();
    }
    try {
        // The BGR image is mapped directly (red is byte 2 of each pixel), which
        // gives the same bytes as a round trip through packed RGB.
        cv::Mat source = lut::toBgr8(image);
        if (!source.isContinuous())
            source = source.clone();

        const Reader reader = path ? readerFor(path) : nullptr;
        const Lut3dPtr table(reader ? reader(path) : nullptr);
        if (!table)
            return source.data == image.data ? source.clone() : source;

        table->channelMap[0] = 2;
        table->channelMap[1] = 1;
        table->channelMap[2] = 0;
        table->channelMap[3] = 3;
        table->step = 3;
        cv::Mat result(source.rows, source.cols, CV_8UC3);
        lutApplyRgb(
            table.get(), source.data, result.data, source.cols, source.rows, source.cols * 3);
        return result;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
        // OpenCV reports a failed allocation as an exception of its own.
    }
    std::printf("load: wenjian fail!\n ");
    return cv::Mat();
}
