#include "chartreading.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <stdexcept>

using zefa::looks::LookChart;

ChartReading::ChartReading(const cv::Mat &mapped)
{
    cv::Mat f;
    cv::Mat lab;
    mapped.convertTo(f, CV_32F, 1.0 / 255.0);
    cv::cvtColor(f, lab, cv::COLOR_BGR2Lab);
    for (int i = 0; i < mapped.cols; ++i) {
        const cv::Vec3b bgr = mapped.at<cv::Vec3b>(0, i);
        const cv::Vec3f l = lab.at<cv::Vec3f>(0, i);
        Patch p;
        p.rgb = {bgr[2], bgr[1], bgr[0]};
        p.L = l[0];
        p.chroma = std::hypot(l[1], l[2]);
        p.hue = std::atan2(l[2], l[1]) * 180.0 / CV_PI;
        if (p.hue < 0)
            p.hue += 360.0;
        m_patches.push_back(p);
    }
}

const ChartReading::Patch &ChartReading::named(const std::string &name) const
{
    const auto &chart = LookChart::patches();
    for (size_t i = 0; i < chart.size() && i < m_patches.size(); ++i) {
        if (chart[i].name == name)
            return m_patches[i];
    }
    throw std::out_of_range("no chart patch named " + name);
}

double ChartReading::meanChroma(Kind kind) const
{
    const auto &chart = LookChart::patches();
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < m_patches.size(); ++i) {
        if (chart[i].kind == kind) {
            sum += m_patches[i].chroma;
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

double ChartReading::redBlueRatio() const
{
    double r = 0;
    double b = 0;
    for (const Patch &p : m_patches) {
        r += p.rgb[0];
        b += p.rgb[2];
    }
    return r / b;
}

double ChartReading::meanL(const std::vector<std::string> &names) const
{
    double sum = 0;
    for (const std::string &name : names)
        sum += named(name).L;
    return sum / names.size();
}
