#include "app/dialogs/avatarpicture.h"

#include "app/editor/jpegdatacheck.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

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
    // That format's reader alone: no other reader gets to guess at it.
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    // Qt 5's reader has no allocation limit of its own: the header's size is
    // the only bound there is before the pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > avatarPixelLimit)
        return picture;
    picture.refused = false;
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture.image = reader.read();
    return picture;
}
