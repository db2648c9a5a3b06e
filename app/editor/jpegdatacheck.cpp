#include "app/editor/jpegdatacheck.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr unsigned char kMarkerByte = 0xFF;
constexpr unsigned char kStuffedZero = 0x00;
constexpr unsigned char kTem = 0x01;
constexpr unsigned char kRst0 = 0xD0;
constexpr unsigned char kRst7 = 0xD7;
constexpr unsigned char kSoi = 0xD8;
constexpr unsigned char kEoi = 0xD9;
constexpr unsigned char kSos = 0xDA;
constexpr unsigned char kSof0 = 0xC0;
constexpr unsigned char kSof15 = 0xCF;
constexpr unsigned char kDht = 0xC4;
constexpr unsigned char kJpg = 0xC8;
constexpr unsigned char kDac = 0xCC;

// Markers without a length: start of image, the restart markers and TEM.
bool standsAlone(unsigned char code)
{
    return code == kSoi || code == kTem || (code >= kRst0 && code <= kRst7);
}

// The frame headers (SOF0 to SOF15), which give the picture's size; the
// three other codes in their range mark tables.
bool isFrameHeader(unsigned char code)
{
    return code >= kSof0 && code <= kSof15 && code != kDht && code != kJpg && code != kDac;
}

// Reads a device forward through a buffer of its own.
class ForwardReader
{
public:
    explicit ForwardReader(QIODevice &device)
        : m_device(device)
    {
    }

    // The next byte, or -1 at the end of the data or on a read error.
    int next()
    {
        if (m_pos == m_end && !fill())
            return -1;
        return m_buffer[m_pos++];
    }

    // Moves past the next FF byte; false when there is none.
    bool passMarkerByte()
    {
        for (;;) {
            const void *found = std::memchr(m_buffer.data() + m_pos, kMarkerByte, m_end - m_pos);
            if (found) {
                m_pos = std::size_t(static_cast<const unsigned char *>(found) - m_buffer.data()) + 1;
                return true;
            }
            if (!fill())
                return false;
        }
    }

    // The next two bytes as a big-endian number, or -1 when the data ends
    // first.
    int nextTwo()
    {
        const int high = next();
        const int low = next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }

    // Moves `count` bytes on; false when the data ends first.
    bool skip(std::size_t count)
    {
        for (;;) {
            const std::size_t here = std::min(count, m_end - m_pos);
            m_pos += here;
            count -= here;
            if (count == 0)
                return true;
            if (!fill())
                return false;
        }
    }

private:
    bool fill()
    {
        const qint64 read = m_device.read(reinterpret_cast<char *>(m_buffer.data()), qint64(m_buffer.size()));
        m_pos = 0;
        m_end = read > 0 ? std::size_t(read) : 0;
        return m_end > 0;
    }

    QIODevice &m_device;
    std::array<unsigned char, 64 * 1024> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

} // namespace

bool startsAsJpeg(QIODevice &data)
{
    return data.peek(3) == QByteArray("\xFF\xD8\xFF", 3);
}

JpegData checkJpegData(QIODevice &device)
{
    ForwardReader reader(device);
    if (reader.next() != kMarkerByte || reader.next() != kSoi)
        return JpegData::EndsEarly;
    int scans = 0;
    // The largest frame seen so far; the decoder refuses a second one.
    qint64 pixels = 0;
    // Between segments and inside compressed data alike, a marker is an FF
    // (after any further FF fill bytes) followed by a code other than 00;
    // other bytes are data, or stray bytes the decoder skips too.
    while (reader.passMarkerByte()) {
        int code = reader.next();
        while (code == kMarkerByte)
            code = reader.next();
        if (code < 0)
            return JpegData::EndsEarly;
        if (code == kEoi)
            return JpegData::Whole;
        if (code == kStuffedZero || standsAlone(static_cast<unsigned char>(code)))
            continue;
        if (code == kSos) {
            if (++scans > jpegScanLimit)
                return JpegData::TooManyScans;
            if (scans * pixels > jpegDecodingWorkLimit)
                return JpegData::TooMuchWork;
        }
        // A segment: its two-byte length counts itself. Compressed data
        // follows a start-of-scan segment; the loop reads it the same way.
        const int length = reader.nextTwo();
        if (length < 2)
            return JpegData::EndsEarly;
        std::size_t rest = std::size_t(length) - 2;
        if (isFrameHeader(static_cast<unsigned char>(code))) {
            // The sample precision, then the height and the width.
            constexpr std::size_t kSizeBytes = 5;
            if (rest < kSizeBytes || reader.next() < 0)
                return JpegData::EndsEarly;
            const int height = reader.nextTwo();
            const int width = reader.nextTwo();
            if (height < 0 || width < 0)
                return JpegData::EndsEarly;
            pixels = std::max(pixels, qint64(width) * height);
            rest -= kSizeBytes;
        }
        if (!reader.skip(rest))
            return JpegData::EndsEarly;
    }
    return JpegData::EndsEarly;
}

bool jpegFileUnfit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !startsAsJpeg(file))
        return false;
    return checkJpegData(file) != JpegData::Whole;
}
