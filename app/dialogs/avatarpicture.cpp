#include "app/dialogs/avatarpicture.h"

#include "app/editor/jpegdatacheck.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace {

// The reader's name of the format that `file` starts as, among those whose
// header tells the size of what is decoded; empty for any other content.
QByteArray boundedFormat(QFile &file)
{
    if (startsAsJpeg(file))
        return QByteArrayLiteral("jpeg");
    const QByteArray head = file.peek(12);
    if (head.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return QByteArrayLiteral("png");
    if (head.startsWith(QByteArrayLiteral("GIF87a")) || head.startsWith(QByteArrayLiteral("GIF89a")))
        return QByteArrayLiteral("gif");
    if (head.startsWith(QByteArrayLiteral("BM")))
        return QByteArrayLiteral("bmp");
    if (head.size() == 12 && head.startsWith(QByteArrayLiteral("RIFF")) && head.endsWith(QByteArrayLiteral("WEBP")))
        return QByteArrayLiteral("webp");
    return QByteArray();
}

// Two bytes of `bytes` from `at` as a little-endian number.
int littleEndian16(const QByteArray &bytes, int at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The size the GIF decoder gives the picture the device holds from its
// current position: its logical screen, whatever its first frame's size.
// The decoder takes the frame's far edges (offset plus size) instead where
// it disbelieves the screen, so both count here, side by side. Invalid when
// the data ends, or holds something else, before the first frame.
QSize gifCanvasSize(QIODevice &device)
{
    // Signature and version, then the logical screen: width, height, flags,
    // background colour and aspect; a global colour table may follow.
    const QByteArray screen = device.read(13);
    if (screen.size() != 13)
        return QSize();
    const unsigned char flags = static_cast<unsigned char>(screen[10]);
    const qint64 colourTable = (flags & 0x80) ? qint64(3) << ((flags & 0x07) + 1) : 0;
    if (device.skip(colourTable) != colourTable)
        return QSize();
    for (;;) {
        char introducer = 0;
        if (!device.getChar(&introducer))
            return QSize();
        if (introducer == ',') {
            // The frame: left, top, width, height.
            const QByteArray frame = device.read(8);
            if (frame.size() != 8)
                return QSize();
            return QSize(std::max(littleEndian16(screen, 6), littleEndian16(frame, 0) + littleEndian16(frame, 4)),
                         std::max(littleEndian16(screen, 8), littleEndian16(frame, 2) + littleEndian16(frame, 6)));
        }
        // Only extensions come before the first frame: a label, then blocks
        // of a length byte and that many bytes, up to an empty one.
        char label = 0;
        if (introducer != '!' || !device.getChar(&label))
            return QSize();
        for (;;) {
            char length = 0;
            if (!device.getChar(&length))
                return QSize();
            if (length == 0)
                break;
            const qint64 size = static_cast<unsigned char>(length);
            if (device.skip(size) != size)
                return QSize();
        }
    }
}

} // namespace

AvatarPicture readAvatarPicture(const QString &path, const QSize &box)
{
    AvatarPicture picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return picture;
    picture.refused = true;
    const QByteArray format = boundedFormat(file);
    if (format.isEmpty())
        return picture;
    if (format == "jpeg") {
        if (checkJpegData(file) != JpegData::Whole || !file.seek(0))
            return picture;
    }
    // For a GIF the reader tells the first frame's size, but the decoder
    // allocates the logical screen around it.
    QSize canvas;
    if (format == "gif") {
        canvas = gifCanvasSize(file);
        if (!canvas.isValid() || !file.seek(0))
            return picture;
    }
    // That format's reader alone: no other reader gets to guess at it.
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    // Qt 5's reader has no allocation limit of its own: the header's size is
    // the only bound there is before the pixels are allocated.
    const QSize size = reader.size();
    const QSize allocated = size.expandedTo(canvas);
    if (!size.isValid() || qint64(allocated.width()) * allocated.height() > avatarPixelLimit)
        return picture;
    picture.refused = false;
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture.image = reader.read();
    return picture;
}
