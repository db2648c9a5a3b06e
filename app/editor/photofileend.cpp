#include "app/editor/photofileend.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

namespace {

constexpr unsigned char kMarkerByte = 0xFF;
constexpr unsigned char kStuffedZero = 0x00;
constexpr unsigned char kTem = 0x01;
constexpr unsigned char kRst0 = 0xD0;
constexpr unsigned char kRst7 = 0xD7;
constexpr unsigned char kSoi = 0xD8;
constexpr unsigned char kEoi = 0xD9;

// Markers without a length: start of image, the restart markers and TEM.
bool standsAlone(unsigned char code)
{
    return code == kSoi || code == kTem || (code >= kRst0 && code <= kRst7);
}

} // namespace

bool jpegDataComplete(const unsigned char *data, std::size_t size)
{
    if (!data || size < 2 || data[0] != kMarkerByte || data[1] != kSoi)
        return false;
    const unsigned char *p = data + 2;
    const unsigned char *const end = data + size;
    // Between segments and inside compressed data alike, a marker is an FF
    // (after any further FF fill bytes) followed by a code other than 00;
    // other bytes are data, or stray bytes the decoder skips too.
    while (p < end) {
        p = static_cast<const unsigned char *>(std::memchr(p, kMarkerByte, std::size_t(end - p)));
        if (!p)
            return false;
        while (p < end && *p == kMarkerByte)
            ++p;
        if (p == end)
            return false;
        const unsigned char code = *p++;
        if (code == kEoi)
            return true;
        if (code == kStuffedZero || standsAlone(code))
            continue;
        // A segment: its two-byte length counts itself. Compressed data
        // follows a start-of-scan segment; the loop reads it the same way.
        if (end - p < 2)
            return false;
        const std::size_t length = std::size_t(p[0]) << 8 | std::size_t(p[1]);
        if (length < 2 || std::size_t(end - p) < length)
            return false;
        p += length;
    }
    return false;
}

bool photoFileEndsEarly(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The reader's own test for a JPEG.
    if (file.peek(3) != QByteArray("\xFF\xD8\xFF", 3))
        return false;
    const qint64 size = file.size();
    if (const uchar *mapped = file.map(0, size))
        return !jpegDataComplete(mapped, std::size_t(size));
    const QByteArray bytes = file.readAll();
    return !jpegDataComplete(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
}
