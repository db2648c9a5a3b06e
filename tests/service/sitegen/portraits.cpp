#include "sitegen/portraits.h"

#include "sitegen/paintkit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace sitegen {

namespace {

enum class HairStyle { Long, Short, Bun };

struct PortraitStyle
{
    QColor skin;
    QColor hair;
    HairStyle hairStyle;
    QColor clothing;
    QColor iris;
    QColor lips;
    bool lightFromLeft;
    double shadow; // strength of the shadow side, 0 .. 1
};

// Head geometry, all derived from the canvas size.
struct Head
{
    double cx, cy, rx, ry;
    QPointF at(double fx, double fy) const { return QPointF(cx + fx * rx, cy + fy * ry); }
};

QPainterPath faceOutline(const Head &head)
{
    QPainterPath path;
    path.moveTo(head.at(0, -1));
    path.cubicTo(head.at(0.62, -1), head.at(1.0, -0.62), head.at(1.0, -0.05));
    path.cubicTo(head.at(1.0, 0.42), head.at(0.72, 0.78), head.at(0.34, 0.95));
    path.quadTo(head.at(0, 1.06), head.at(-0.34, 0.95));
    path.cubicTo(head.at(-0.72, 0.78), head.at(-1.0, 0.42), head.at(-1.0, -0.05));
    path.cubicTo(head.at(-1.0, -0.62), head.at(-0.62, -1), head.at(0, -1));
    path.closeSubpath();
    return path;
}

void drawBody(QPainter &p, const Head &head, double w, double h, const PortraitStyle &style)
{
    // Neck, a little darker than the face, with the chin's shadow on it.
    QPainterPath neck;
    neck.moveTo(head.at(-0.42, 0.6));
    neck.lineTo(head.at(-0.5, 2.0));
    neck.lineTo(head.at(0.5, 2.0));
    neck.lineTo(head.at(0.42, 0.6));
    neck.closeSubpath();
    p.fillPath(neck, style.skin.darker(112));
    softEllipse(p, head.at(0, 0.98), head.rx * 0.55, head.ry * 0.16, withAlpha(style.skin.darker(160), 0.55), 0.3);

    // Shoulders and clothes with a round neckline.
    QPainterPath body;
    body.moveTo(head.cx - w * 0.48, h + 10);
    body.cubicTo(head.cx - w * 0.47, h * 0.84, head.cx - w * 0.4, head.cy + head.ry * 1.55, head.cx - head.rx * 0.7,
                 head.cy + head.ry * 1.45);
    body.quadTo(head.at(0, 1.95), head.at(0.7, 1.45));
    body.cubicTo(head.cx + w * 0.4, head.cy + head.ry * 1.55, head.cx + w * 0.47, h * 0.84, head.cx + w * 0.48, h + 10);
    body.closeSubpath();
    QLinearGradient cloth(head.cx - w * 0.5, 0, head.cx + w * 0.5, 0);
    const QColor lit = style.clothing.lighter(118), dark = style.clothing.darker(135);
    cloth.setColorAt(0.0, style.lightFromLeft ? lit : dark);
    cloth.setColorAt(0.5, style.clothing);
    cloth.setColorAt(1.0, style.lightFromLeft ? dark : lit);
    p.fillPath(body, cloth);
    // A collar hem along the neckline.
    QPainterPath hem;
    hem.moveTo(head.at(-0.7, 1.45));
    hem.quadTo(head.at(0, 1.95), head.at(0.7, 1.45));
    p.setPen(QPen(style.clothing.darker(125), head.rx * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hem);
    p.setPen(Qt::NoPen);
}

void drawHairBack(QPainter &p, const Head &head, const PortraitStyle &style)
{
    if (style.hairStyle != HairStyle::Long)
        return;
    QPainterPath back;
    back.moveTo(head.at(0, -1.18));
    back.cubicTo(head.at(1.05, -1.2), head.at(1.35, -0.4), head.at(1.28, 0.4));
    back.cubicTo(head.at(1.25, 0.95), head.at(1.5, 1.35), head.at(1.38, 1.75));
    back.quadTo(head.at(1.0, 1.85), head.at(0.7, 1.55));
    back.lineTo(head.at(-0.7, 1.55));
    back.quadTo(head.at(-1.0, 1.85), head.at(-1.38, 1.75));
    back.cubicTo(head.at(-1.5, 1.35), head.at(-1.25, 0.95), head.at(-1.28, 0.4));
    back.cubicTo(head.at(-1.35, -0.4), head.at(-1.05, -1.2), head.at(0, -1.18));
    back.closeSubpath();
    QLinearGradient gradient(head.at(0, -1.2), head.at(0, 1.8));
    gradient.setColorAt(0.0, style.hair.lighter(110));
    gradient.setColorAt(1.0, style.hair.darker(130));
    p.fillPath(back, gradient);
}

void drawFace(QPainter &p, const Head &head, const PortraitStyle &style)
{
    const double side = style.lightFromLeft ? -1.0 : 1.0;
    // Ears.
    for (double s : {-1.0, 1.0}) {
        QRadialGradient ear(head.at(s * 1.0, 0.05), head.rx * 0.2);
        ear.setColorAt(0.0, style.skin.darker(104));
        ear.setColorAt(1.0, style.skin.darker(125));
        p.setBrush(ear);
        p.drawEllipse(head.at(s * 0.98, 0.08), head.rx * 0.15, head.ry * 0.17);
    }
    const QPainterPath face = faceOutline(head);
    QRadialGradient skin(head.at(side * 0.3, -0.25), head.rx * 1.6);
    skin.setColorAt(0.0, style.skin.lighter(108));
    skin.setColorAt(0.55, style.skin);
    skin.setColorAt(1.0, style.skin.darker(122));
    p.fillPath(face, skin);
    p.save();
    p.setClipPath(face);
    // The shadow side of the face.
    softEllipse(p, head.at(-side * 1.05, 0.1), head.rx * 0.75, head.ry * 1.3,
                withAlpha(style.skin.darker(170), 0.55 * style.shadow), 0.2);
    // Cheeks.
    for (double s : {-1.0, 1.0})
        softEllipse(p, head.at(s * 0.52, 0.36), head.rx * 0.22, head.ry * 0.12, QColor(240, 110, 110, 55), 0.1);
    p.restore();

    // Eyes: white, iris, pupil, a catch light and the upper lid.
    for (double s : {-1.0, 1.0}) {
        const QPointF c = head.at(s * 0.4, 0.02);
        const double ew = head.rx * 0.2, eh = head.rx * 0.085;
        QPainterPath eye;
        eye.moveTo(c.x() - ew, c.y());
        eye.quadTo(c.x(), c.y() - eh * 1.9, c.x() + ew, c.y());
        eye.quadTo(c.x(), c.y() + eh * 1.5, c.x() - ew, c.y());
        eye.closeSubpath();
        p.fillPath(eye, QColor(0xf6, 0xf1, 0xec));
        p.save();
        p.setClipPath(eye);
        QRadialGradient iris(c + QPointF(0, -eh * 0.2), eh * 1.2);
        iris.setColorAt(0.0, style.iris.lighter(140));
        iris.setColorAt(1.0, style.iris.darker(130));
        p.setBrush(iris);
        p.drawEllipse(c + QPointF(0, -eh * 0.15), eh * 1.15, eh * 1.15);
        p.setBrush(QColor(0x14, 0x10, 0x10));
        p.drawEllipse(c + QPointF(0, -eh * 0.15), eh * 0.5, eh * 0.5);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(c + QPointF(side * eh * 0.45, -eh * 0.6), eh * 0.24, eh * 0.24);
        p.restore();
        QPainterPath lid;
        lid.moveTo(c.x() - ew * 1.08, c.y() + eh * 0.1);
        lid.quadTo(c.x(), c.y() - eh * 2.0, c.x() + ew * 1.12, c.y() - eh * 0.1);
        p.setPen(QPen(QColor(0x2a, 0x1c, 0x18), head.rx * 0.03, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lid);
        // Brows follow the hair colour.
        QPainterPath brow;
        brow.moveTo(head.at(s * 0.2, -0.2));
        brow.quadTo(head.at(s * 0.42, -0.3), head.at(s * 0.64, -0.2));
        p.setPen(QPen(style.hair.darker(115), head.rx * 0.055, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(brow);
        p.setPen(Qt::NoPen);
    }

    // Nose: a lit bridge and a soft line under it.
    softEllipse(p, head.at(side * 0.06, 0.2), head.rx * 0.05, head.ry * 0.16, QColor(255, 255, 255, 40), 0.2);
    QPainterPath nose;
    nose.moveTo(head.at(-0.12, 0.38));
    nose.quadTo(head.at(0, 0.45), head.at(0.12, 0.38));
    p.setPen(QPen(withAlpha(style.skin.darker(150), 0.8), head.rx * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(nose);
    p.setPen(Qt::NoPen);

    // A smile: the lips with a darker parting and a highlight.
    QPainterPath mouth;
    mouth.moveTo(head.at(-0.3, 0.6));
    mouth.quadTo(head.at(0, 0.58), head.at(0.3, 0.6));
    mouth.quadTo(head.at(0, 0.84), head.at(-0.3, 0.6));
    mouth.closeSubpath();
    p.fillPath(mouth, style.lips);
    QPainterPath parting;
    parting.moveTo(head.at(-0.3, 0.6));
    parting.quadTo(head.at(0, 0.68), head.at(0.3, 0.6));
    p.setPen(QPen(style.lips.darker(160), head.rx * 0.025, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(parting);
    p.setPen(Qt::NoPen);
    softEllipse(p, head.at(0.02, 0.72), head.rx * 0.08, head.ry * 0.02, QColor(255, 255, 255, 70), 0.2);
}

void drawHairFront(QPainter &p, const Head &head, const PortraitStyle &style)
{
    QPainterPath cap;
    switch (style.hairStyle) {
    case HairStyle::Long:
        cap.moveTo(head.at(-1.08, 0.25));
        cap.cubicTo(head.at(-1.2, -0.7), head.at(-0.6, -1.22), head.at(0.05, -1.2));
        cap.cubicTo(head.at(0.75, -1.2), head.at(1.2, -0.7), head.at(1.08, 0.25));
        cap.cubicTo(head.at(0.98, -0.25), head.at(0.7, -0.5), head.at(0.3, -0.55));
        cap.cubicTo(head.at(-0.1, -0.6), head.at(-0.5, -0.35), head.at(-0.85, -0.55));
        cap.quadTo(head.at(-0.98, -0.2), head.at(-1.08, 0.25));
        break;
    case HairStyle::Short:
        cap.moveTo(head.at(-1.03, -0.05));
        cap.cubicTo(head.at(-1.15, -0.8), head.at(-0.6, -1.28), head.at(0.05, -1.25));
        cap.cubicTo(head.at(0.8, -1.25), head.at(1.15, -0.8), head.at(1.03, -0.05));
        cap.quadTo(head.at(0.95, -0.45), head.at(0.75, -0.52));
        cap.cubicTo(head.at(0.4, -0.42), head.at(0.1, -0.62), head.at(-0.2, -0.5));
        cap.cubicTo(head.at(-0.5, -0.42), head.at(-0.8, -0.55), head.at(-1.03, -0.05));
        break;
    case HairStyle::Bun:
        p.setBrush(style.hair.darker(105));
        p.drawEllipse(head.at(0.05, -1.28), head.rx * 0.48, head.rx * 0.42);
        cap.moveTo(head.at(-1.02, -0.1));
        cap.cubicTo(head.at(-1.08, -0.85), head.at(-0.55, -1.15), head.at(0.0, -1.13));
        cap.cubicTo(head.at(0.55, -1.15), head.at(1.08, -0.85), head.at(1.02, -0.1));
        cap.cubicTo(head.at(0.95, -0.55), head.at(0.5, -0.72), head.at(0.0, -0.7));
        cap.cubicTo(head.at(-0.5, -0.72), head.at(-0.95, -0.55), head.at(-1.02, -0.1));
        break;
    }
    cap.closeSubpath();
    QLinearGradient gradient(head.at(-1.1, -1.2), head.at(1.1, 0.3));
    gradient.setColorAt(0.0, style.hair.lighter(style.lightFromLeft ? 140 : 100));
    gradient.setColorAt(0.5, style.hair);
    gradient.setColorAt(1.0, style.hair.darker(style.lightFromLeft ? 130 : 100));
    p.fillPath(cap, gradient);
    // A few strands catching the light.
    p.save();
    p.setClipPath(cap);
    p.setPen(QPen(withAlpha(style.hair.lighter(170), 0.35), head.rx * 0.018, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 9; ++i) {
        const double f = -0.8 + i * 0.2;
        QPainterPath strand;
        strand.moveTo(head.at(f * 0.4, -1.2));
        strand.quadTo(head.at(f * 0.9, -0.9), head.at(f * 1.1, -0.3));
        p.drawPath(strand);
    }
    p.restore();
}

QImage drawPortrait(const QSize &size, const PortraitStyle &style,
                    const std::function<void(QPainter &, double, double)> &background)
{
    const double w = size.width(), h = size.height();
    QImage image = newCanvas(size.width(), size.height());
    QPainter p(&image);
    prepare(p);
    background(p, w, h);
    const Head head{w * 0.5, h * 0.43, w * 0.17, w * 0.215};
    drawHairBack(p, head, style);
    drawBody(p, head, w, h, style);
    drawFace(p, head, style);
    drawHairFront(p, head, style);
    vignette(p, QRectF(0, 0, w, h), 0.3);
    p.end();
    return image;
}

// An out-of-focus background: a gradient with lens discs, blurred.
void blurredBokeh(QPainter &p, double w, double h, const ColorStops &stops, const std::vector<QColor> &discs,
                  quint32 seed)
{
    p.drawImage(0, 0, softBackdrop(QSize(int(w), int(h)), 6, [&](QPainter &b) {
        fillVertical(b, QRectF(0, 0, w, h), stops);
        bokeh(b, QRectF(0, 0, w, h * 0.75), 45, discs, seed, w * 0.03, w * 0.09, 0.2, 0.55);
    }));
}

} // namespace

QImage drawSunnySmile(const QSize &size)
{
    const PortraitStyle style{QColor(0xf3, 0xc9, 0xa8), QColor(0x6b, 0x3e, 0x22), HairStyle::Long,
                              QColor(0xf2, 0x7b, 0x5c), QColor(0x6a, 0x45, 0x2a), QColor(0xd9, 0x5f, 0x62),
                              true, 0.5};
    QImage image = drawPortrait(size, style, [](QPainter &p, double w, double h) {
        blurredBokeh(p, w, h, {{0.0, QColor(0xf9, 0xd7, 0x8e)}, {0.6, QColor(0xe8, 0x9c, 0x58)}, {1.0, QColor(0xb8, 0x63, 0x3a)}},
                     {QColor(0xff, 0xf3, 0xc4), QColor(0xff, 0xd0, 0x80), QColor(0xff, 0xe8, 0xb0)}, 41);
        glow(p, QPointF(w * 0.1, h * 0.12), w * 0.7, QColor(255, 240, 200, 140));
    });
    addGrain(image, 3, 21);
    return image;
}

QImage drawFreshShortHair(const QSize &size)
{
    const PortraitStyle style{QColor(0xe0, 0xac, 0x85), QColor(0x1e, 0x1a, 0x1c), HairStyle::Short,
                              QColor(0xf4, 0xc8, 0x3c), QColor(0x3b, 0x2a, 0x22), QColor(0xc8, 0x5a, 0x5a),
                              false, 0.45};
    QImage image = drawPortrait(size, style, [](QPainter &p, double w, double h) {
        QRadialGradient studio(QPointF(w * 0.55, h * 0.38), w * 0.9);
        studio.setColorAt(0.0, QColor(0xcf, 0xee, 0xe4));
        studio.setColorAt(0.6, QColor(0x86, 0xc6, 0xb8));
        studio.setColorAt(1.0, QColor(0x45, 0x86, 0x80));
        p.fillRect(QRectF(0, 0, w, h), studio);
    });
    addGrain(image, 2, 22);
    return image;
}

QImage drawForestLaugh(const QSize &size)
{
    const PortraitStyle style{QColor(0xa8, 0x6f, 0x4c), QColor(0x24, 0x16, 0x12), HairStyle::Bun,
                              QColor(0xc6, 0x3b, 0x3b), QColor(0x2e, 0x1c, 0x12), QColor(0xa8, 0x42, 0x48),
                              true, 0.4};
    QImage image = drawPortrait(size, style, [](QPainter &p, double w, double h) {
        blurredBokeh(p, w, h, {{0.0, QColor(0x7f, 0xa8, 0x4a)}, {0.5, QColor(0x3e, 0x6e, 0x34)}, {1.0, QColor(0x1d, 0x3a, 0x22)}},
                     {QColor(0xe8, 0xf5, 0x9a), QColor(0xb8, 0xdc, 0x6a), QColor(0xff, 0xf0, 0xb0)}, 43);
    });
    addGrain(image, 3, 23);
    return image;
}

QImage drawMonochromeLight(const QSize &size)
{
    const PortraitStyle style{QColor(0xe6, 0xb8, 0x98), QColor(0x3a, 0x2c, 0x26), HairStyle::Short,
                              QColor(0x30, 0x30, 0x34), QColor(0x4a, 0x3a, 0x30), QColor(0xb0, 0x60, 0x60),
                              true, 1.0};
    QImage colour = drawPortrait(size, style, [](QPainter &p, double w, double h) {
        QLinearGradient wall(0, 0, w, 0);
        wall.setColorAt(0.0, QColor(0x9a, 0x9a, 0x9a));
        wall.setColorAt(0.55, QColor(0x4a, 0x4a, 0x4a));
        wall.setColorAt(1.0, QColor(0x14, 0x14, 0x14));
        p.fillRect(QRectF(0, 0, w, h), wall);
        // A window's light falling across the wall.
        p.setBrush(QColor(255, 255, 255, 40));
        QPainterPath beam;
        beam.moveTo(0, h * 0.05);
        beam.lineTo(w * 0.35, 0);
        beam.lineTo(w * 0.75, h);
        beam.lineTo(w * 0.2, h);
        beam.closeSubpath();
        p.drawPath(beam);
    });
    // Black and white with a gentle S-curve for depth.
    QImage image = colour.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double v = qRed(row[x]) / 255.0;
            const double curved = v + 0.35 * v * (1.0 - v) * (v - 0.5) * 2.0;
            const int level = qBound(0, int(curved * 255.0 + 0.5), 255);
            row[x] = qRgb(level, level, level);
        }
    }
    addGrain(image, 5, 24);
    return image;
}

} // namespace sitegen
