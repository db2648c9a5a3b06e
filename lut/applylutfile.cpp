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

bool isEmptyImage(const cv::Mat &image)
{
    return !image.data || image.rows == 0 || image.cols == 0 || image.total() == 0
        || image.dims != 2;
}

// applyLutFile() once the image is known not to be empty; `table` gives the
// table (or null) when it is asked for, after the image has been converted.
template<typename TableSource>
cv::Mat mapWith(const cv::Mat &image, TableSource &&tableSource)
{
    try {
        // The BGR image is mapped directly (red is byte 2 of each pixel), which
        // gives the same bytes as a round trip through packed RGB.
        cv::Mat source = lut::toBgr8(image);
        if (!source.isContinuous())
            source = source.clone();

        Lut3d *table = tableSource();
        if (!table)
            return source.data == image.data ? source.clone() : source;

        setBgrLayout(*table);
        cv::Mat result(source.rows, source.cols, CV_8UC3);
        lutApplyRgb(table, source.data, result.data, source.cols, source.rows, source.cols * 3);
        return result;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
        // OpenCV reports a failed allocation as an exception of its own.
    }
    std::printf("load: wenjian fail!\n ");
    return cv::Mat();
}

} // namespace

void setBgrLayout(Lut3d &table)
{
    table.channelMap[0] = 2;
    table.channelMap[1] = 1;
    table.channelMap[2] = 0;
    table.channelMap[3] = 3;
    table.step = 3;
}

Lut3dPtr readLutFile(const char *path)
{
    const Reader reader = path ? readerFor(path) : nullptr;
    return Lut3dPtr(reader ? reader(path) : nullptr);
}

cv::Mat applyLutFile(cv::Mat image, const char *path)
{
    if (isEmptyImage(image)) {
        std::printf("load: wenjian fail!\n");
        return cv::Mat();
    }
    Lut3dPtr table;
    return mapWith(image, [&] {
        table = readLutFile(path);
        return table.get();
    });
}

cv::Mat applyLutTable(cv::Mat image, Lut3d *table)
{
    if (isEmptyImage(image)) {
        std::printf("load: wenjian fail!\n");
        return cv::Mat();
    }
    return mapWith(image, [table] { return table; });
}
