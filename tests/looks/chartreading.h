#pragma once

#include "looks/lookchart.h"

#include <opencv2/core.hpp>

#include <vector>

// What a look did to the chart: the patches before and after, read as
// photographers read them (CIE L*a*b* for lightness, chroma and hue; the
// 8-bit values for channel balance).
class ChartReading
{
public:
    using Kind = zefa::looks::LookChart::Kind;

    struct Patch {
        cv::Vec3b rgb;      // 8-bit red, green, blue
        double L = 0;       // CIE L*, 0..100
        double chroma = 0;  // CIE C*ab
        double hue = 0;     // CIE hab, degrees
    };

    // `mapped` is LookChart::patchRow() after the look (8-bit BGR).
    explicit ChartReading(const cv::Mat &mapped);

    const Patch &patch(size_t i) const { return m_patches[i]; }
    size_t size() const { return m_patches.size(); }
    // The patch of that name on the chart; throws std::out_of_range.
    const Patch &named(const std::string &name) const;

    // Mean C* of the patches of this kind.
    double meanChroma(Kind kind) const;
    // Mean red over mean blue of the 8-bit values of every patch.
    double redBlueRatio() const;
    // Mean L* of the patches of these names.
    double meanL(const std::vector<std::string> &names) const;

private:
    std::vector<Patch> m_patches;
};
