// Every look measured on the chart, through the pack the build wrote and the
// program's own LUT engine: what each caption promises, what every look must
// keep (black, white, mid grey, a smooth grey scale, skin in portraits), and
// that no two looks of a category are alike.

#include "chartreading.h"
#include "looklabel.h"
#include "lookpromise.h"
#include "lookpromise_table.h"
#include "packfile.h"

#include "looks/lookchart.h"
#include "lut/applylutfile.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using zefa::looks::LookChart;

namespace {

// The pack unpacked once per test process into its temporary folder; the
// chart and a grey ramp mapped through each look on first use.
class PackedLooks
{
public:
    static PackedLooks &instance()
    {
        static PackedLooks looks;
        return looks;
    }

    const cv::Mat &chart(int c, int n) { return mapped(c, n, m_charts, LookChart::patchRow()); }
    const cv::Mat &ramp(int c, int n) { return mapped(c, n, m_ramps, greyRamp()); }

    static cv::Mat greyRamp()
    {
        cv::Mat ramp(1, 256, CV_8UC3);
        for (int i = 0; i < 256; ++i)
            ramp.at<cv::Vec3b>(0, i) = {uchar(i), uchar(i), uchar(i)};
        return ramp;
    }

private:
    PackedLooks()
    {
        const char *root = std::getenv("ZEFA_TEST_ROOT");
        m_dir = fs::path(root ? root : fs::temp_directory_path().string()) / "pack";
        for (const auto &entry : PackFile::contents(ZEFA_TEST_LUT_PACK)) {
            const fs::path target = m_dir / entry.name;
            if (entry.name.back() == '/') {
                fs::create_directories(target);
                continue;
            }
            std::ofstream(target, std::ios::binary) << entry.data;
        }
    }

    const cv::Mat &mapped(int c, int n, std::map<std::pair<int, int>, cv::Mat> &cache, const cv::Mat &source)
    {
        auto it = cache.find({c, n});
        if (it == cache.end()) {
            const fs::path file = m_dir / "ZEFA" / std::to_string(c) / (std::to_string(n) + ".cube");
            it = cache.emplace(std::make_pair(c, n), applyLutFile(source, file.string().c_str())).first;
        }
        return it->second;
    }

    fs::path m_dir;
    std::map<std::pair<int, int>, cv::Mat> m_charts;
    std::map<std::pair<int, int>, cv::Mat> m_ramps;
};

double lightness(const cv::Vec3b &bgr)
{
    cv::Mat px(1, 1, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
    return ChartReading(px).patch(0).L;
}

}  // namespace

TEST(LookPromises, EveryCaptionDoesWhatItSays)
{
    const ChartReading before(LookChart::patchRow());
    for (const PromiseRow &row : promiseTable()) {
        SCOPED_TRACE(lookLabel(row.category, row.look) + ": " + promiseName(row.promise));
        const ChartReading after(PackedLooks::instance().chart(row.category, row.look));
        const PromiseResult result = checkPromise(row.promise, before, after, row.amount);
        EXPECT_TRUE(result.kept) << result.detail;
    }
}

TEST(LookPromises, ALookAtHalfStrengthMissesTheAmountItsCaptionIsWorth)
{
    // The program blends a look with its source by the group's strength; at
    // 50 a look does about half of what it does at 100, which is too little
    // for what its caption promises.
    const cv::Mat source = LookChart::patchRow();
    const ChartReading before(source);
    for (const PromiseRow &row : promiseTable()) {
        if (row.amount <= 0)
            continue;
        SCOPED_TRACE(lookLabel(row.category, row.look) + ": " + promiseName(row.promise));
        cv::Mat half;
        cv::addWeighted(source, 0.5, PackedLooks::instance().chart(row.category, row.look), 0.5, 0.0, half);
        const PromiseResult result = checkPromise(row.promise, before, ChartReading(half), row.amount);
        EXPECT_FALSE(result.kept) << result.detail;
    }
}

TEST(LookPromises, EveryLookKeepsBlackWhiteAndMidGreySensible)
{
    for (int c = 0; c < 6; ++c) {
        for (int n = 0; n < 20; ++n) {
            SCOPED_TRACE(lookLabel(c, n));
            const ChartReading after(PackedLooks::instance().chart(c, n));
            EXPECT_LE(after.named("black").L, 15.0);
            EXPECT_GE(after.named("white").L, 85.0);
            EXPECT_GE(after.named("grey 128").L, 35.0);
            EXPECT_LE(after.named("grey 128").L, 70.0);
        }
    }
}

TEST(LookPromises, EveryLookMapsTheGreyScaleMonotoneAndWithoutSteps)
{
    for (int c = 0; c < 6; ++c) {
        for (int n = 0; n < 20; ++n) {
            SCOPED_TRACE(lookLabel(c, n));
            const cv::Mat &ramp = PackedLooks::instance().ramp(c, n);
            double previous = lightness(ramp.at<cv::Vec3b>(0, 0));
            double largestStep = 0;
            double smallestStep = 100;
            for (int i = 1; i < ramp.cols; ++i) {
                const double L = lightness(ramp.at<cv::Vec3b>(0, i));
                largestStep = std::max(largestStep, L - previous);
                smallestStep = std::min(smallestStep, L - previous);
                previous = L;
            }
            // One input level moves L* by 0.4 on average; a look may steepen
            // or flatten that, but never reverses it or jumps.
            EXPECT_GE(smallestStep, -0.5);
            EXPECT_LE(largestStep, 3.0);
        }
    }
}

TEST(LookPromises, PortraitLooksKeepSkinUnclippedAndSkinColoured)
{
    const auto &chart = LookChart::patches();
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(lookLabel(2, n));
        const ChartReading after(PackedLooks::instance().chart(2, n));
        for (size_t i = 0; i < chart.size(); ++i) {
            if (chart[i].kind != LookChart::Kind::Skin)
                continue;
            SCOPED_TRACE(chart[i].name);
            const auto &p = after.patch(i);
            for (int k = 0; k < 3; ++k) {
                EXPECT_LT(p.rgb[k], 255);
                EXPECT_GT(p.rgb[k], 0);
            }
            EXPECT_GE(p.hue, 20.0);
            EXPECT_LE(p.hue, 95.0);
        }
    }
}

// Two looks of a category must differ clearly (mean CIE76 colour difference
// over the chart of at least kDistinctFloor) and not merely in strength: the
// program blends a look with its source, so look A would be look B at another
// strength when A's change of every chart value is a multiple of B's. After
// the best such multiple, what is left must be at least kStrengthFloor
// levels (root mean square over the chart's values).
TEST(LookDistinctness, NoTwoLooksOfACategoryAreAlikeOrOnlyDifferInStrength)
{
    constexpr double kDistinctFloor = 3.0;
    constexpr double kStrengthFloor = 5.0;
    const cv::Mat source = LookChart::patchRow();
    auto toLab = [](const cv::Mat &bgr) {
        cv::Mat f, lab;
        bgr.convertTo(f, CV_32F, 1.0 / 255.0);
        cv::cvtColor(f, lab, cv::COLOR_BGR2Lab);
        return lab;
    };
    auto change = [&](const cv::Mat &mapped) {
        cv::Mat d;
        mapped.convertTo(d, CV_64F);
        cv::Mat s;
        source.convertTo(s, CV_64F);
        return cv::Mat(d - s);
    };
    // Residual of a after removing the best non-negative multiple of b.
    auto residual = [](const cv::Mat &a, const cv::Mat &b) {
        const double bb = b.dot(b);
        const double t = bb > 0 ? std::max(0.0, a.dot(b) / bb) : 0.0;
        const cv::Mat r = a - t * b;
        return std::sqrt(r.dot(r) / a.cols);
    };
    for (int c = 0; c < 6; ++c) {
        for (int a = 0; a < 20; ++a) {
            for (int b = a + 1; b < 20; ++b) {
                SCOPED_TRACE(lookLabel(c, a) + " against " + lookLabel(c, b));
                const cv::Mat &ma = PackedLooks::instance().chart(c, a);
                const cv::Mat &mb = PackedLooks::instance().chart(c, b);
                const cv::Mat la = toLab(ma);
                const cv::Mat lb = toLab(mb);
                double sum = 0;
                for (int i = 0; i < la.cols; ++i)
                    sum += cv::norm(la.at<cv::Vec3f>(0, i) - lb.at<cv::Vec3f>(0, i));
                EXPECT_GE(sum / la.cols, kDistinctFloor);
                const cv::Mat da = change(ma);
                const cv::Mat db = change(mb);
                EXPECT_GE(std::min(residual(da, db), residual(db, da)), kStrengthFloor);
            }
        }
    }
}
