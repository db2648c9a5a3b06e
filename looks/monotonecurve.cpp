#include "monotonecurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zefa::looks {

MonotoneCurve::MonotoneCurve(std::vector<std::pair<double, double>> points)
{
    if (points.size() < 2)
        throw std::invalid_argument("a curve needs at least two points");
    for (size_t i = 1; i < points.size(); ++i) {
        if (!(points[i].first > points[i - 1].first))
            throw std::invalid_argument("curve points must have increasing x");
    }
    const size_t n = points.size();
    for (const auto &p : points) {
        m_x.push_back(p.first);
        m_y.push_back(p.second);
    }
    std::vector<double> secant(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        secant[i] = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);

    m_slope.resize(n);
    m_slope[0] = secant[0];
    m_slope[n - 1] = secant[n - 2];
    for (size_t i = 1; i + 1 < n; ++i)
        m_slope[i] = secant[i - 1] * secant[i] <= 0 ? 0.0 : 0.5 * (secant[i - 1] + secant[i]);

    // Fritsch-Carlson: limit the slopes so that each segment stays monotone.
    for (size_t i = 0; i + 1 < n; ++i) {
        if (secant[i] == 0.0) {
            m_slope[i] = 0.0;
            m_slope[i + 1] = 0.0;
            continue;
        }
        const double a = m_slope[i] / secant[i];
        const double b = m_slope[i + 1] / secant[i];
        const double h = std::hypot(a, b);
        if (h > 3.0) {
            const double t = 3.0 / h;
            m_slope[i] = t * a * secant[i];
            m_slope[i + 1] = t * b * secant[i];
        }
    }
}

double MonotoneCurve::operator()(double x) const
{
    if (m_x.empty())
        return x;
    if (x <= m_x.front())
        return m_y.front() + (x - m_x.front()) * m_slope.front();
    if (x >= m_x.back())
        return m_y.back() + (x - m_x.back()) * m_slope.back();
    const size_t i = static_cast<size_t>(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin()) - 1;
    const double h = m_x[i + 1] - m_x[i];
    const double t = (x - m_x[i]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * m_y[i] + (t3 - 2 * t2 + t) * h * m_slope[i]
         + (-2 * t3 + 3 * t2) * m_y[i + 1] + (t3 - t2) * h * m_slope[i + 1];
}

}  // namespace zefa::looks
