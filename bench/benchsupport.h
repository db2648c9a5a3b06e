// Helpers shared by the benchmarks.
#pragma once

#include <opencv2/core/mat.hpp>

#include <string>

namespace bench {

// A deterministic photo-like BGR image: soft light falling across the frame,
// a sky-to-ground gradient, a few objects with edges, and sensor noise.
cv::Mat photo(int rows, int cols);

// A fresh folder "<$TMPDIR or /tmp>/<prefix>-XXXXXX", removed with
// everything in it on destruction. Throws std::runtime_error when it cannot
// be made: it never falls back to a shared folder, which it would remove.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string &prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace bench
