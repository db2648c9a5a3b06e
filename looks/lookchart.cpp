#include "lookchart.h"

namespace zefa::looks {

const std::vector<LookChart::Patch> &LookChart::patches()
{
    using K = Kind;
    static const std::vector<Patch> list = {
        {"black", K::Neutral, {0, 0, 0}},
        {"grey 20", K::Neutral, {20, 20, 20}},
        {"grey 45", K::Neutral, {45, 45, 45}},
        {"grey 70", K::Neutral, {70, 70, 70}},
        {"grey 100", K::Neutral, {100, 100, 100}},
        {"grey 128", K::Neutral, {128, 128, 128}},
        {"grey 160", K::Neutral, {160, 160, 160}},
        {"grey 190", K::Neutral, {190, 190, 190}},
        {"grey 220", K::Neutral, {220, 220, 220}},
        {"grey 245", K::Neutral, {245, 245, 245}},
        {"white", K::Neutral, {255, 255, 255}},
        {"skin highlight", K::Skin, {250, 222, 205}},
        {"skin very light", K::Skin, {241, 212, 195}},
        {"skin light", K::Skin, {226, 183, 160}},
        {"skin medium", K::Skin, {198, 145, 115}},
        {"skin tan", K::Skin, {170, 118, 85}},
        {"skin dark", K::Skin, {120, 80, 60}},
        {"skin deep", K::Skin, {85, 57, 45}},
        {"sky", K::Sky, {110, 155, 210}},
        {"pale sky", K::Sky, {175, 200, 225}},
        {"deep sky", K::Sky, {50, 95, 170}},
        {"foliage", K::Foliage, {80, 110, 55}},
        {"grass", K::Foliage, {110, 150, 60}},
        {"forest", K::Foliage, {35, 65, 35}},
        {"water", K::Cool, {40, 120, 130}},
        {"sand", K::Warm, {200, 180, 140}},
        {"earth", K::Warm, {120, 90, 60}},
        {"autumn orange", K::Warm, {215, 120, 40}},
        {"sunset red", K::Warm, {200, 70, 50}},
        {"yellow flower", K::Warm, {235, 200, 50}},
        {"lavender", K::Other, {150, 130, 190}},
        {"purple", K::Other, {110, 60, 130}},
        {"pink", K::Other, {230, 150, 170}},
        {"magenta", K::Other, {190, 50, 130}},
        {"cyan", K::Cool, {60, 180, 200}},
        {"haze light", K::Haze, {170, 175, 185}},
        {"haze blue", K::Haze, {150, 160, 175}},
        {"haze dark", K::Haze, {120, 125, 135}},
        {"red", K::Warm, {255, 0, 0}},
        {"green", K::Foliage, {0, 255, 0}},
        {"blue", K::Sky, {0, 0, 255}},
        {"yellow", K::Warm, {255, 255, 0}},
        {"cyan full", K::Cool, {0, 255, 255}},
        {"magenta full", K::Other, {255, 0, 255}},
    };
    return list;
}

cv::Mat LookChart::patchRow()
{
    const auto &list = patches();
    cv::Mat row(1, static_cast<int>(list.size()), CV_8UC3);
    for (int i = 0; i < row.cols; ++i) {
        const cv::Vec3b &c = list[static_cast<size_t>(i)].rgb;
        row.at<cv::Vec3b>(0, i) = {c[2], c[1], c[0]};
    }
    return row;
}

cv::Mat LookChart::image(int cell, int columns)
{
    const auto &list = patches();
    const int count = static_cast<int>(list.size());
    const int rows = (count + columns - 1) / columns;
    const int gap = std::max(1, cell / 10);
    cv::Mat img(rows * (cell + gap) + gap, columns * (cell + gap) + gap, CV_8UC3, cv::Scalar(96, 96, 96));
    for (int i = 0; i < count; ++i) {
        const cv::Vec3b &c = list[static_cast<size_t>(i)].rgb;
        const cv::Rect r(gap + (i % columns) * (cell + gap), gap + (i / columns) * (cell + gap), cell, cell);
        img(r).setTo(cv::Scalar(c[2], c[1], c[0]));
    }
    return img;
}

}  // namespace zefa::looks
