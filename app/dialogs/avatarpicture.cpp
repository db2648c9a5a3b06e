#include "app/dialogs/avatarpicture.h"

#include <QImageReader>

AvatarPicture readAvatarPicture(const QString &path, const QSize &box)
{
    AvatarPicture picture;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return picture;
    // Qt 5's reader has no allocation limit of its own: the header's size is
    // the only bound there is before the pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > avatarPixelLimit) {
        picture.refused = true;
        return picture;
    }
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture.image = reader.read();
    return picture;
}
