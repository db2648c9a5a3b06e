#include "sitegen/siteicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace sitegen {

QImage drawSiteIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    QLinearGradient tile(0, 0, s, s);
    tile.setColorAt(0.0, QColor(0xff, 0x9a, 0x4d));
    tile.setColorAt(1.0, QColor(0xff, 0x73, 0x16));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);
    // Six blades: lines tangent to the inner opening, clipped to the lens.
    const QPointF c(s / 2, s / 2);
    const double outer = s * 0.34, inner = s * 0.13;
    QPainterPath lens;
    lens.addEllipse(c, outer, outer);
    p.setClipPath(lens);
    p.setPen(QPen(Qt::white, s * 0.045, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const double a = qDegreesToRadians(60.0 * i);
        const QPointF touch = c + QPointF(std::cos(a), std::sin(a)) * inner;
        const QPointF along(-std::sin(a), std::cos(a));
        p.drawLine(touch - along * s * 0.05, touch + along * s * 0.5);
    }
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, outer, outer);
    return image;
}

} // namespace sitegen
