#include "app/editor/lookblend.h"

#include "lut/applylutfile.h"
#include "lut/lut3d.h"
#include "lut/lut3dkernel.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <vector>

namespace {

// The weight, formed in single precision and then widened, as the strength
// has always been computed.
double weightOf(int strength)
{
    return double(float(strength) / 100.0f);
}

// Rows are mapped and blended in bands of about this many pixels, each band
// by one thread, so the mapped rows stay in the cache until they are blended.
constexpr int kPixelsPerBand = 65536;

} // namespace

cv::Mat blendLutResult(const cv::Mat &source, const cv::Mat &mapped, int strength)
{
    const double w = weightOf(strength);
    cv::Mat result;
    cv::addWeighted(source, 1.0 - w, mapped, w, 0.0, result);
    return result;
}

cv::Mat mapAndBlendByStrength(const cv::Mat &source, Lut3d *table, int strength)
{
    CV_Assert(source.type() == CV_8UC3 && source.dims == 2);
    if (!table)
        return source.clone();
    setBgrLayout(*table);

    const double w = weightOf(strength);
    const int rows = source.rows;
    const int cols = source.cols;
    const int bandRows = std::max(1, kPixelsPerBand / std::max(1, cols));
    const int bands = (rows + bandRows - 1) / std::max(1, bandRows);
    cv::Mat result(rows, cols, CV_8UC3);
    lut::ApplyOptions oneThread;
    oneThread.maxThreads = 1;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range &range) {
        // The mapped rows of one band, laid out like the source's rows.
        std::vector<uint8_t> mapped(size_t(bandRows) * source.step);
        for (int band = range.start; band < range.end; ++band) {
            const int top = band * bandRows;
            const int count = std::min(bandRows, rows - top);
            lut::lutApplyRgbWith(
                table, source.ptr(top), mapped.data(), cols, count, int(source.step), oneThread);
            const cv::Mat mappedRows(count, cols, CV_8UC3, mapped.data(), source.step);
            cv::Mat resultRows = result.rowRange(top, top + count);
            cv::addWeighted(source.rowRange(top, top + count), 1.0 - w, mappedRows, w, 0.0, resultRows);
        }
    });
    return result;
}
