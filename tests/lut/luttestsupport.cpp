#include "luttestsupport.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace luttest {

TempFolder::TempFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/luttest-XXXXXX";
    if (!::mkdtemp(&pattern[0]))
        throw std::runtime_error("cannot make a folder from " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string &name, const std::string &bytes) const
{
    const std::string file = m_path + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file);
    return file;
}

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    const char *base = std::getenv("TMPDIR");
    std::string name = std::string(base && *base ? base : "/tmp") + "/luttest-stdout-XXXXXX";
    m_file = ::mkstemp(&name[0]);
    if (m_file < 0)
        throw std::runtime_error("cannot capture standard output");
    ::unlink(name.c_str());
    m_saved = ::dup(1);
    ::dup2(m_file, 1);
}

StdoutCapture::~StdoutCapture()
{
    text();
}

std::string StdoutCapture::text()
{
    if (m_saved < 0)
        return m_text;
    std::fflush(stdout);
    ::dup2(m_saved, 1);
    ::close(m_saved);
    m_saved = -1;
    ::lseek(m_file, 0, SEEK_SET);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(m_file, buffer, sizeof buffer)) > 0)
        m_text.append(buffer, size_t(got));
    ::close(m_file);
    return m_text;
}

ReadResult readCapturing(Reader reader, const std::string &path)
{
    StdoutCapture capture;
    ReadResult result;
    result.lut.reset(reader(path.c_str()));
    result.output = capture.text();
    return result;
}

void expectReaderCases(
    Reader reader, const std::string &fileName, const std::vector<ReaderCase> &cases)
{
    TempFolder folder;
    for (const ReaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = readCapturing(reader, folder.write(fileName, c.text));
        EXPECT_EQ(result.output, c.output);
        ASSERT_EQ(result.lut != nullptr, c.size != 0);
        if (!result.lut)
            continue;
        EXPECT_EQ(result.lut->size, c.size);
        EXPECT_EQ(result.lut->step, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(result.lut->channelMap[i], 0) << i;
    }
}

std::string repeatLine(int count, const std::string &line)
{
    std::string text;
    text.reserve(size_t(count) * line.size());
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

std::string dataFile(const std::string &relative)
{
    return std::string(ZEFA_LUT_TEST_DATA) + "/" + relative;
}

Lut3dPtr makeTable(int size, const PointFunction &f)
{
    Lut3dPtr lut(newLut3d());
    lut->size = size;
    for (int r = 0; r < size; ++r) {
        for (int g = 0; g < size; ++g) {
            for (int b = 0; b < size; ++b) {
                const Point p = f(r, g, b);
                lut->table[r][g][b][0] = p.r;
                lut->table[r][g][b][1] = p.g;
                lut->table[r][g][b][2] = p.b;
            }
        }
    }
    return lut;
}

Point curvedPoint(int size, int r, int g, int b)
{
    const float x = float(r) / float(size - 1);
    const float y = float(g) / float(size - 1);
    const float z = float(b) / float(size - 1);
    return {std::pow(x, 0.8f) * (0.9f + 0.1f * z) + 0.05f * y * y,
        0.2f * x * z + 0.7f * std::sqrt(y) + 0.1f * z * z,
        std::sin(1.3f * z) * 0.9f + 0.15f * x * y};
}

cv::Mat photo(int rows, int cols)
{
    cv::Mat image(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            cv::Vec3b &p = image.at<cv::Vec3b>(y, x);
            p[0] = uint8_t((x * 255) / std::max(1, cols - 1));
            p[1] = uint8_t((y * 255) / std::max(1, rows - 1));
            p[2] = uint8_t((x * 3 + y * 5 + ((x * y) % 7) * 9) & 255);
        }
    }
    return image;
}

std::string cubeText(int size, const PointFunction &f)
{
    std::string text = "LUT_3D_SIZE " + std::to_string(size) + "\n";
    char line[128];
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const Point p = f(r, g, b);
                std::snprintf(
                    line, sizeof line, "%.6f %.6f %.6f\n", double(p.r), double(p.g), double(p.b));
                text += line;
            }
        }
    }
    return text;
}

} // namespace luttest
