#include "cropgeometry.h"

#include "picturearea.h"

#include <QtGlobal>

namespace {

// Maps a label coordinate on one axis to the preview: `origin` and `drawn` are
// where the picture starts on that axis and how long it is drawn, `length`
// how long the preview is.
int toPreview(int labelPos, int origin, int drawn, int length)
{
    return qRound(double(labelPos - origin) * length / drawn);
}

} // namespace

std::optional<QRect> cropRectInPreview(const QRect &frame, const QSize &preview, const QSize &area)
{
    if (preview.isEmpty())
        return std::nullopt;
    const QRect drawn = pictureRect(preview, area);
    if (drawn.isEmpty())
        return std::nullopt;
    const int columns = preview.width();
    const int rows = preview.height();

    int x = toPreview(frame.x(), drawn.x(), drawn.width(), columns);
    int width = toPreview(frame.x() + frame.width(), drawn.x(), drawn.width(), columns) - x;
    int y = toPreview(frame.y(), drawn.y(), drawn.height(), rows);
    int height = toPreview(frame.y() + frame.height(), drawn.y(), drawn.height(), rows) - y;

    const int right = x + width;
    if (x < 0) {
        if (right >= columns)
            return std::nullopt;
        width = right;
        x = 0;
    } else if (right >= columns) {
        if (columns - x < 0)
            return std::nullopt;
        width = columns - x;
    }

    const int bottom = y + height;
    if (y < 0) {
        if (bottom >= rows)
            return std::nullopt;
        height = bottom;
        y = 0;
    } else if (bottom > rows) {
        if (rows - y < 0)
            return std::nullopt;
        height = rows - y;
    }

    if (x == 1)
        x = 0;
    else if (y == 1)
        y = 0;

    // Zero or negative sizes come from a side dragged onto or past its
    // opposite, or from a rectangle that starts where the picture ends.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QRect(x, y, width, height);
}
