// Line-by-line reading of a LUT text file, as the readers' line rules want it.
#pragma once

#include <cstddef>
#include <memory>

namespace lut {

// Reads a file the way repeated fgets() calls into a 512-byte buffer do: each
// line comes back with its line feed, and a line longer than 511 characters
// comes back in pieces of 511, each piece counting as a line. Bytes are
// returned as stored (no carriage-return translation); a NUL byte inside a
// line ends the line's text as C string functions see it.
//
// The file is opened by the constructor (a path in the local 8-bit encoding)
// and closed by the destructor. One object belongs to one thread.
class LineReader {
public:
    static constexpr size_t kLineBufferSize = 512;

    explicit LineReader(const char *path);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // False when the path cannot be opened as a file (missing, unreadable,
    // a folder).
    bool isOpen() const { return m_fd >= 0; }

    // The next line as a NUL-terminated string valid until the next call, or
    // nullptr at the end of the file (or on a read error).
    const char *next();

    // The next line that is neither blank nor comment, or nullptr at the end.
    const char *nextContent();

    // True for a line holding only blanks (space, tab, line feed, vertical
    // tab, form feed, carriage return) or starting with "#" after them.
    static bool isBlankOrComment(const char *line);

    // True when the line begins with `keyword` (exact case), as strncmp()
    // with the keyword's length tells; cheaper for the one-character
    // mismatch of almost every line.
    template <size_t N>
    static bool startsWith(const char *line, const char (&keyword)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i) {
            if (line[i] != keyword[i])
                return false;
        }
        return true;
    }

private:
    void fill();

    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_atEof = false;
    char m_line[kLineBufferSize];
};

} // namespace lut
