#include "lut/linereader.h"

#include "lut/numberreader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lut {

namespace {

// Large reads keep a 64³ table (about 8 MB of text) to a few hundred calls.
constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kMaxPiece = LineReader::kLineBufferSize - 1;

} // namespace

LineReader::LineReader(const char *path)
{
    if (!path)
        return;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_buffer.reset(new char[kChunkSize]);
}

LineReader::~LineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Moves what is left to the front of the buffer and reads more after it.
// Marks the end of the file when nothing more can be read.
void LineReader::fill()
{
    const size_t left = m_end - m_begin;
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, left);
    m_begin = 0;
    m_end = left;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.get() + m_end, kChunkSize - m_end);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            m_atEof = true;
        else
            m_end += size_t(got);
        return;
    }
}

const char *LineReader::next()
{
    if (m_fd < 0)
        return nullptr;
    for (;;) {
        const size_t available = m_end - m_begin;
        const size_t window = available < kMaxPiece ? available : kMaxPiece;
        const char *start = m_buffer.get() + m_begin;
        const void *feed = std::memchr(start, '\n', window);
        size_t length = 0;
        if (feed)
            length = size_t(static_cast<const char *>(feed) - start) + 1;
        else if (available >= kMaxPiece)
            length = kMaxPiece;
        else if (!m_atEof) {
            fill();
            continue;
        } else if (available > 0)
            length = available;
        else
            return nullptr;
        std::memcpy(m_line, start, length);
        m_line[length] = '\0';
        m_begin += length;
        return m_line;
    }
}

const char *LineReader::nextContent()
{
    const char *line = next();
    while (line && isBlankOrComment(line))
        line = next();
    return line;
}

bool LineReader::isBlankOrComment(const char *line)
{
    while (isSpaceC(*line))
        ++line;
    return *line == '\0' || *line == '#';
}

} // namespace lut
