#include "benchsupport.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>
#include <unistd.h>

namespace bench {

cv::Mat photo(int rows, int cols)
{
    cv::Mat image(rows, cols, CV_8UC3);
    uint32_t noise = 2463534242u;
    for (int y = 0; y < rows; ++y) {
        auto *p = image.ptr<uint8_t>(y);
        const float v = float(y) / float(rows);
        for (int x = 0; x < cols; ++x) {
            const float u = float(x) / float(cols);
            float light = 0.55f + 0.35f * std::sin(3.1f * u + 1.7f * v) * std::cos(2.3f * v);
            float red = light * (v < 0.45f ? 0.55f + 0.3f * v : 0.8f - 0.3f * u);
            float green = light * (v < 0.45f ? 0.7f : 0.55f + 0.2f * std::sin(9.0f * u));
            float blue = light * (v < 0.45f ? 0.95f - 0.5f * v : 0.35f + 0.1f * v);
            const float dx = u - 0.62f, dy = v - 0.58f;
            if (dx * dx + dy * dy < 0.02f) { // a round object
                red = 0.85f * light + 0.1f;
                green *= 0.5f;
                blue *= 0.4f;
            }
            if (u > 0.15f && u < 0.3f && v > 0.5f && v < 0.9f) { // a dark shape
                red *= 0.35f;
                green *= 0.4f;
                blue *= 0.45f;
            }
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const float grain = (float(noise & 15) - 7.5f) / 255.0f;
            const float bgr[3] = {blue, green, red};
            for (int c = 0; c < 3; ++c) {
                const float value = (bgr[c] + grain) * 255.0f;
                p[x * 3 + c] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }
    return image;
}

PrivateFolder::PrivateFolder(const std::string &prefix)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a folder for the benchmark files: " + pattern);
    m_path = buffer.data();
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace bench
