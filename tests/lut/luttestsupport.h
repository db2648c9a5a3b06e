// Helpers shared by the LUT engine's tests: a private folder for fixture
// files, capture of standard output (where the engine prints its messages),
// the stored fixture files, and table makers.
#pragma once

#include "lut/lut3d.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <string>
#include <vector>

namespace luttest {

// A fresh folder under $TMPDIR, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return m_path; }
    // Writes `bytes` to a file of that name in the folder; returns its path.
    std::string write(const std::string &name, const std::string &bytes) const;

private:
    std::string m_path;
};

// Everything written to standard output (file descriptor 1, C stdio flushed)
// between construction and text().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Ends the capture (once) and returns what was printed.
    std::string text();

private:
    int m_saved = -1;
    int m_file = -1;
    std::string m_text;
};

// A reader's result and what it printed.
struct ReadResult {
    Lut3dPtr lut;
    std::string output;
};
using Reader = Lut3d *(*)(const char *path);
ReadResult readCapturing(Reader reader, const std::string &path);

// One file a reader must accept (size > 0) or reject (size 0), with what it
// must print.
struct ReaderCase {
    const char *name;
    std::string text;
    int size;
    const char *output;
};
// Writes each case's text to a file of that name in a fresh folder, reads it
// and checks the table's size and the output; an accepted table must leave
// channelMap and step at 0.
void expectReaderCases(
    Reader reader, const std::string &fileName, const std::vector<ReaderCase> &cases);

// `count` copies of a value line.
std::string repeatLine(int count, const std::string &line);

// Path of a stored fixture under tests/lut/data, e.g. "ocio/iridas_3d.cube".
std::string dataFile(const std::string &relative);

// The output colour of one table point.
struct Point {
    float r, g, b;
};
using PointFunction = std::function<Point(int r, int g, int b)>;

// A table of `size` points per axis filled by f.
Lut3dPtr makeTable(int size, const PointFunction &f);

// A smooth but clearly non-linear table (no tetrahedron agrees with another
// on it), the kind the kernel tests and benchmarks use.
Point curvedPoint(int size, int r, int g, int b);

// A deterministic photo-like 8-bit BGR image: smooth gradients with some
// texture.
cv::Mat photo(int rows, int cols);

// .cube text of a table: "LUT_3D_SIZE n" and size³ lines, red fastest.
std::string cubeText(int size, const PointFunction &f);

} // namespace luttest
