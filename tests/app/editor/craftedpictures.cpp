#include "craftedpictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace editortest {

namespace {

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray data;
    for (int i = 0; i < bytes; ++i)
        data += char((value >> (8 * i)) & 0xFF);
    return data;
}

QByteArray riffChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk = QByteArray(type, 4) + littleEndian(quint32(data.size()), 4) + data;
    if (data.size() % 2)
        chunk += '\0';
    return chunk;
}

} // namespace

QByteArray gifOfOnePixel(QSize screen, QPoint place, QSize frame, const QByteArray &extensions)
{
    // Signature; logical screen with a global colour table of two entries
    // (white, black); the frame's descriptor; LZW data of one white pixel.
    QByteArray gif("GIF89a");
    gif += littleEndian(quint32(screen.width()), 2) + littleEndian(quint32(screen.height()), 2);
    gif += QByteArray("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9);
    gif += extensions;
    gif += ',' + littleEndian(quint32(place.x()), 2) + littleEndian(quint32(place.y()), 2)
        + littleEndian(quint32(frame.width()), 2) + littleEndian(quint32(frame.height()), 2) + '\0';
    gif += QByteArray("\x02\x02\x44\x01\x00\x3B", 6);
    return gif;
}

QByteArray gifExtensions(const QByteArray &text)
{
    QByteArray comment("!\xFE", 2);
    for (int at = 0; at < text.size(); at += 255) {
        const QByteArray block = text.mid(at, 255);
        comment += char(block.size()) + block;
    }
    comment += '\0';
    // Graphic control: no disposal, no delay, no transparency.
    return comment + QByteArray("!\xF9\x04\x00\x00\x00\x00\x00", 8);
}

QByteArray webpAnimationOnCanvas(QSize canvas)
{
    const QByteArray still = qtEncoded("webp", QSize(1, 1), 100);
    // A still WebP is "RIFF", its size, "WEBP" and one chunk: the frame's.
    if (still.size() < 20)
        return QByteArray();
    const QByteArray frameChunk = still.mid(12);
    // VP8X with the animation flag, the canvas size less one; ANIM with a
    // background colour and a loop count; ANMF with the frame's place (0, 0),
    // its size less one, its duration and flags, then the frame's chunk.
    const QByteArray header = riffChunk("VP8X", QByteArray("\x02\x00\x00\x00", 4)
                                                    + littleEndian(quint32(canvas.width() - 1), 3)
                                                    + littleEndian(quint32(canvas.height() - 1), 3));
    const QByteArray animation = riffChunk("ANIM", QByteArray(6, '\0'));
    const QByteArray frame = riffChunk("ANMF", QByteArray(12, '\0') + littleEndian(100, 3) + '\0' + frameChunk);
    const QByteArray body = QByteArray("WEBP") + header + animation + frame;
    return QByteArray("RIFF") + littleEndian(quint32(body.size()), 4) + body;
}

QByteArray tgaStartingAsBmp()
{
    // Id length 0x42 ("B"), colour map type 0x4D ("M", not used by a
    // true-colour picture), image type 2, no colour map, origin (0, 0),
    // 3 x 2, 24 bits, top-left origin; the id; the pixels; the footer.
    QByteArray tga("BM\x02", 3);
    tga += QByteArray(9, '\0');
    tga += littleEndian(3, 2) + littleEndian(2, 2) + QByteArray("\x18\x20", 2);
    tga += QByteArray(0x42, 'i');
    tga += QByteArray(3 * 2 * 3, '\x60');
    tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.") + '\0';
    return tga;
}

QByteArray qtEncoded(const char *format, QSize size, int quality)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(picture) ? bytes : QByteArray();
}

} // namespace editortest
