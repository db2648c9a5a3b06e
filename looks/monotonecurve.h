#pragma once

#include <utility>
#include <vector>

namespace zefa::looks {

// A smooth curve through control points, as a photographer draws it in a
// curves tool: piecewise cubic Hermite with Fritsch-Carlson slopes, so the
// curve never overshoots between points and stays monotone wherever the
// points are. Outside the first and last point it continues with the end
// slopes. An empty curve is the identity.
class MonotoneCurve
{
public:
    MonotoneCurve() = default;
    // Points as (x, y), x strictly increasing. Throws std::invalid_argument
    // when fewer than two points are given or x does not increase.
    explicit MonotoneCurve(std::vector<std::pair<double, double>> points);

    bool isIdentity() const { return m_x.empty(); }
    double operator()(double x) const;

private:
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_slope;
};

}  // namespace zefa::looks
