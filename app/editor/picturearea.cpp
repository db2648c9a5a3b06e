#include "picturearea.h"

#include <QtGlobal>

#include <algorithm>

QSize pictureArea(bool largeWindow)
{
    return largeWindow ? QSize(1545, 990) : QSize(1065, 718);
}

QSize fittedPictureSize(const QSize &picture, const QSize &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QSize(0, 0);
    // Both steps scale from the picture's own sides, so the second step does
    // not compound the rounding of the first.
    const auto scaled = [](int side, int to, int from) {
        return std::max(1, qRound(double(side) * to / from));
    };
    QSize size = picture;
    if (size.width() > area.width())
        size = QSize(area.width(), scaled(picture.height(), area.width(), picture.width()));
    if (size.height() > area.height())
        size = QSize(scaled(picture.width(), area.height(), picture.height()), area.height());
    return size;
}

QRect pictureRect(const QSize &picture, const QSize &area)
{
    const QSize size = fittedPictureSize(picture, area);
    // QLabel places a centred pixmap at rect/2 - pixmap/2 on each axis.
    return QRect(area.width() / 2 - size.width() / 2, area.height() / 2 - size.height() / 2,
                 size.width(), size.height());
}
