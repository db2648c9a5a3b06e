#include "looks/monotonecurve.h"

#include <gtest/gtest.h>

#include <stdexcept>

using zefa::looks::MonotoneCurve;

TEST(MonotoneCurve, EmptyCurveIsTheIdentity)
{
    const MonotoneCurve curve;
    EXPECT_TRUE(curve.isIdentity());
    for (double x : {-0.5, 0.0, 0.3, 1.0, 1.7})
        EXPECT_DOUBLE_EQ(curve(x), x);
}

TEST(MonotoneCurve, PassesThroughItsPointsAndNeverOvershoots)
{
    // A steep step between flat stretches makes an ordinary cubic spline
    // ring; this one must stay within each segment's ends.
    const std::vector<std::pair<double, double>> points = {
        {0, 0}, {0.2, 0.05}, {0.4, 0.06}, {0.5, 0.6}, {0.8, 0.62}, {1, 1}};
    const MonotoneCurve curve(points);
    for (const auto &p : points)
        EXPECT_NEAR(curve(p.first), p.second, 1e-12);
    double previous = curve(0.0);
    for (int i = 1; i <= 1000; ++i) {
        const double x = i / 1000.0;
        const double y = curve(x);
        SCOPED_TRACE(x);
        EXPECT_GE(y, previous - 1e-12);
        previous = y;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        for (int k = 0; k <= 50; ++k) {
            const double x = points[i].first + (points[i + 1].first - points[i].first) * k / 50.0;
            EXPECT_GE(curve(x), points[i].second - 1e-12);
            EXPECT_LE(curve(x), points[i + 1].second + 1e-12);
        }
    }
}

TEST(MonotoneCurve, ContinuesWithTheEndSlopesOutsideItsPoints)
{
    const MonotoneCurve curve({{0, 0.1}, {1, 0.9}});
    EXPECT_NEAR(curve(0.5), 0.5, 1e-12);
    EXPECT_NEAR(curve(-0.5), -0.3, 1e-12);
    EXPECT_NEAR(curve(1.5), 1.3, 1e-12);
}

TEST(MonotoneCurve, RejectsTooFewOrUnorderedPoints)
{
    EXPECT_THROW(MonotoneCurve({{0, 0}}), std::invalid_argument);
    EXPECT_THROW(MonotoneCurve({{0, 0}, {0.5, 0.2}, {0.5, 0.4}, {1, 1}}), std::invalid_argument);
    EXPECT_THROW(MonotoneCurve({{0.5, 0}, {0.2, 1}}), std::invalid_argument);
}
