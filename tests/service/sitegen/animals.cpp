#include "sitegen/animals.h"

#include "sitegen/paintkit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>
#include <QtMath>

namespace sitegen {

namespace {

// A shape lit from the upper left: light in the upper-left part, the base
// colour in the middle, darker at the far edge.
QRadialGradient litFrom(const QRectF &bounds, const QColor &base, double lighten = 118, double darken = 135)
{
    QRadialGradient gradient(bounds.topLeft() + QPointF(bounds.width() * 0.35, bounds.height() * 0.3),
                             std::max(bounds.width(), bounds.height()) * 0.95);
    gradient.setColorAt(0.0, base.lighter(int(lighten)));
    gradient.setColorAt(0.55, base);
    gradient.setColorAt(1.0, base.darker(int(darken)));
    return gradient;
}

void fillLit(QPainter &p, const QPainterPath &shape, const QColor &base, double lighten = 118, double darken = 135)
{
    p.fillPath(shape, litFrom(shape.boundingRect(), base, lighten, darken));
}

QPainterPath ellipsePath(const QPointF &c, double rx, double ry, double degrees = 0)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), rx, ry);
    QTransform transform;
    transform.translate(c.x(), c.y());
    transform.rotate(degrees);
    return transform.map(path);
}

// A pointed leaf from base towards tip.
void drawLeaf(QPainter &p, const QPointF &base, const QPointF &tip, double width, const QColor &colour)
{
    const QPointF mid = (base + tip) / 2.0;
    const QPointF d = tip - base;
    const double length = std::hypot(d.x(), d.y());
    const QPointF normal(-d.y() / length * width, d.x() / length * width);
    QPainterPath leaf;
    leaf.moveTo(base);
    leaf.quadTo(mid + normal, tip);
    leaf.quadTo(mid - normal, base);
    QLinearGradient gradient(base + normal, base - normal);
    gradient.setColorAt(0.0, colour.lighter(125));
    gradient.setColorAt(1.0, colour.darker(125));
    p.fillPath(leaf, gradient);
    p.setPen(QPen(withAlpha(colour.lighter(150), 0.6), 1.2));
    p.drawLine(base, tip);
    p.setPen(Qt::NoPen);
}

struct GrassStyle
{
    QColor dark, light;             // blade colours are mixed between these
    double minWidth, maxWidth;      // stroke widths
    double minLength, maxLength;
    double lean;                    // the tip moves sideways by up to half this
};

// Blades of grass rooted at random points of roots.
void drawGrass(QPainter &p, QRandomGenerator &random, int count, const QRectF &roots, const GrassStyle &style)
{
    for (int i = 0; i < count; ++i) {
        const QPointF root(roots.left() + roots.width() * random.generateDouble(),
                           roots.top() + roots.height() * random.generateDouble());
        const QColor colour = mix(style.dark, style.light, random.generateDouble());
        const double width = style.minWidth + (style.maxWidth - style.minWidth) * random.generateDouble();
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        const double lean = (random.generateDouble() - 0.5) * style.lean;
        const double length = style.minLength + (style.maxLength - style.minLength) * random.generateDouble();
        p.drawLine(root, root + QPointF(lean, -length));
    }
    p.setPen(Qt::NoPen);
}

// An almond eye with a round or slit pupil and a catch light.
void drawAnimalEye(QPainter &p, const QPointF &c, double rx, double ry, const QColor &iris, bool slit, double tilt)
{
    QPainterPath eye = ellipsePath(c, rx, ry, tilt);
    p.fillPath(eye, QColor(0x1a, 0x12, 0x10));
    p.save();
    p.setClipPath(eye);
    QRadialGradient g(c + QPointF(0, ry * 0.3), rx * 0.95);
    g.setColorAt(0.0, iris.lighter(150));
    g.setColorAt(1.0, iris.darker(120));
    p.setBrush(g);
    p.drawEllipse(c, rx * 0.86, ry * 0.86);
    p.setBrush(QColor(0x0c, 0x08, 0x08));
    if (slit)
        p.drawEllipse(c, rx * 0.18, ry * 0.8);
    else
        p.drawEllipse(c, rx * 0.45, rx * 0.45);
    p.restore();
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(c + QPointF(-rx * 0.3, -ry * 0.35), rx * 0.2, rx * 0.2);
}

} // namespace

QImage drawBirdOnBranch(const QSize &size)
{
    const double w = size.width(), h = size.height(), u = h * 0.1;
    QImage image = softBackdrop(size, 8, [&](QPainter &b) {
        fillVertical(b, QRectF(0, 0, w, h),
                     {{0.0, QColor(0xb9, 0xd3, 0x7c)}, {0.5, QColor(0x6f, 0x9a, 0x48)}, {1.0, QColor(0x35, 0x5a, 0x2c)}});
        bokeh(b, QRectF(0, 0, w, h), 55, {QColor(0xf4, 0xf7, 0xc0), QColor(0xd8, 0xec, 0x8a), QColor(0xff, 0xe9, 0x9c)},
              71, u * 0.4, u * 1.4, 0.2, 0.5);
    });
    QPainter p(&image);
    prepare(p);

    // The branch, thicker on the left, with a twig and leaves.
    QPainterPath branch;
    branch.moveTo(-10, h * 0.80);
    branch.cubicTo(w * 0.3, h * 0.74, w * 0.6, h * 0.70, w + 10, h * 0.60);
    branch.lineTo(w + 10, h * 0.625);
    branch.cubicTo(w * 0.6, h * 0.735, w * 0.3, h * 0.79, -10, h * 0.875);
    branch.closeSubpath();
    QLinearGradient bark(0, h * 0.6, 0, h * 0.88);
    bark.setColorAt(0.0, QColor(0x8a, 0x65, 0x45));
    bark.setColorAt(1.0, QColor(0x3e, 0x2a, 0x1c));
    p.fillPath(branch, bark);
    p.setPen(QPen(QColor(0x4a, 0x33, 0x22, 150), 2.0, Qt::SolidLine, Qt::RoundCap));
    QRandomGenerator random(73);
    for (int i = 0; i < 30; ++i) {
        const double x = w * random.generateDouble();
        const double y = h * 0.8 - x / w * h * 0.18 + h * 0.02 * random.generateDouble();
        p.drawLine(QPointF(x, y), QPointF(x + u * (0.3 + random.generateDouble()), y - u * 0.05));
    }
    p.setPen(QPen(QColor(0x5a, 0x3e, 0x28), u * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.78, h * 0.665), QPointF(w * 0.9, h * 0.45));
    p.setPen(Qt::NoPen);
    const QColor leaf(0x5c, 0x9a, 0x3a);
    drawLeaf(p, QPointF(w * 0.86, h * 0.52), QPointF(w * 0.96, h * 0.42), u * 0.35, leaf);
    drawLeaf(p, QPointF(w * 0.88, h * 0.49), QPointF(w * 0.84, h * 0.34), u * 0.3, leaf.lighter(110));
    drawLeaf(p, QPointF(w * 0.9, h * 0.46), QPointF(w * 1.0, h * 0.36), u * 0.28, leaf.darker(110));
    drawLeaf(p, QPointF(w * 0.15, h * 0.82), QPointF(w * 0.06, h * 0.95), u * 0.35, leaf);
    drawLeaf(p, QPointF(w * 0.2, h * 0.81), QPointF(w * 0.25, h * 0.97), u * 0.3, leaf.darker(115));

    // The bird, a plump robin, facing right.
    const QPointF body(w * 0.47, h * 0.56);
    softEllipse(p, QPointF(body.x() + u * 0.2, h * 0.74), u * 1.6, u * 0.2, QColor(0, 0, 0, 70), 0.3);
    p.setPen(QPen(QColor(0x4a, 0x36, 0x28), u * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(body + QPointF(-u * 0.3, u * 0.9), QPointF(body.x() - u * 0.35, h * 0.735));
    p.drawLine(body + QPointF(u * 0.35, u * 0.9), QPointF(body.x() + u * 0.35, h * 0.725));
    p.setPen(Qt::NoPen);
    QPainterPath tail;
    tail.moveTo(body + QPointF(-u * 1.2, -u * 0.2));
    tail.lineTo(body + QPointF(-u * 3.0, u * 0.55));
    tail.lineTo(body + QPointF(-u * 2.8, u * 0.95));
    tail.lineTo(body + QPointF(-u * 1.1, u * 0.5));
    tail.closeSubpath();
    fillLit(p, tail, QColor(0x5e, 0x4f, 0x44));
    const QPainterPath trunk = ellipsePath(body, u * 1.75, u * 1.3, -12);
    const QPointF headCentre = body + QPointF(u * 1.35, -u * 1.05);
    const QPainterPath head = ellipsePath(headCentre, u * 0.88, u * 0.82);
    const QPainterPath bird = trunk.united(head);
    fillLit(p, bird, QColor(0x86, 0x74, 0x62));
    p.save();
    p.setClipPath(bird);
    // Orange breast and pale belly.
    softEllipse(p, body + QPointF(u * 0.95, -u * 0.25), u * 1.15, u * 1.1, QColor(0xe8, 0x72, 0x34), 0.7);
    softEllipse(p, body + QPointF(u * 0.3, u * 0.85), u * 1.1, u * 0.55, QColor(0xf1, 0xe8, 0xdc), 0.6);
    p.restore();
    QPainterPath wing;
    wing.moveTo(body + QPointF(u * 0.5, -u * 0.75));
    wing.cubicTo(body + QPointF(-u * 0.2, -u * 1.2), body + QPointF(-u * 1.6, -u * 0.5), body + QPointF(-u * 1.9, u * 0.25));
    wing.cubicTo(body + QPointF(-u * 1.0, u * 0.55), body + QPointF(u * 0.2, u * 0.2), body + QPointF(u * 0.5, -u * 0.75));
    fillLit(p, wing, QColor(0x6a, 0x5a, 0x4c));
    p.setPen(QPen(QColor(0x3e, 0x32, 0x2a, 160), u * 0.035, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double f = i / 4.0;
        p.drawLine(body + QPointF(-u * (0.2 + f * 1.2), -u * (0.5 - f * 0.4)),
                   body + QPointF(-u * (0.8 + f * 1.0), u * (0.15 + f * 0.15)));
    }
    p.setPen(Qt::NoPen);
    QPainterPath beak;
    beak.moveTo(headCentre + QPointF(u * 0.72, -u * 0.2));
    beak.lineTo(headCentre + QPointF(u * 1.35, -u * 0.02));
    beak.lineTo(headCentre + QPointF(u * 0.72, u * 0.15));
    beak.closeSubpath();
    p.fillPath(beak, QColor(0x3a, 0x2c, 0x22));
    drawAnimalEye(p, headCentre + QPointF(u * 0.32, -u * 0.18), u * 0.17, u * 0.17, QColor(0x2a, 0x1e, 0x18), false, 0);
    vignette(p, QRectF(0, 0, w, h), 0.3);
    p.end();
    addGrain(image, 3, 31);
    return image;
}

QImage drawAfternoonCat(const QSize &size)
{
    const double w = size.width(), h = size.height(), u = h * 0.1;
    QImage image = newCanvas(size.width(), size.height());
    QPainter p(&image);
    prepare(p);

    // A warm room: wall, wooden floor and the window's light.
    const double floor = h * 0.7;
    fillVertical(p, QRectF(0, 0, w, floor),
                 {{0.0, QColor(0xd9, 0xc2, 0xa4)}, {1.0, QColor(0xee, 0xdc, 0xc2)}});
    p.setBrush(QColor(255, 246, 220, 120));
    QPainterPath light;
    light.moveTo(w * 0.58, h * 0.08);
    light.lineTo(w * 0.86, h * 0.08);
    light.lineTo(w * 0.86, h * 0.55);
    light.lineTo(w * 0.58, h * 0.55);
    light.closeSubpath();
    p.drawPath(light);
    p.fillRect(QRectF(w * 0.715, h * 0.08, w * 0.012, h * 0.47), QColor(0xc9, 0xad, 0x8c, 150));
    p.fillRect(QRectF(w * 0.58, h * 0.31, w * 0.28, w * 0.012), QColor(0xc9, 0xad, 0x8c, 150));
    fillVertical(p, QRectF(0, floor, w, h - floor),
                 {{0.0, QColor(0x9c, 0x6a, 0x44)}, {1.0, QColor(0x6e, 0x46, 0x2c)}});
    p.setPen(QPen(QColor(0x5a, 0x38, 0x22, 120), 2.0));
    for (int i = 1; i < 6; ++i) {
        const double y = floor + (h - floor) * (i / 6.0) * (i / 6.0) * 1.2;
        p.drawLine(QPointF(0, y), QPointF(w, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 200, 70));
    QPainterPath patch;
    patch.moveTo(w * 0.5, floor + 4);
    patch.lineTo(w * 0.78, floor + 4);
    patch.lineTo(w * 0.98, h);
    patch.lineTo(w * 0.62, h);
    patch.closeSubpath();
    p.drawPath(patch);
    p.fillRect(QRectF(0, floor - h * 0.02, w, h * 0.02), QColor(0xb8, 0x94, 0x70));

    // The cat, sitting and looking at us.
    const QColor fur(0xee, 0x9b, 0x4a), stripe(0xc2, 0x66, 0x22), pale(0xfb, 0xe6, 0xcc);
    const double cx = w * 0.4;
    softEllipse(p, QPointF(cx + u * 0.4, h * 0.93), u * 2.8, u * 0.35, QColor(0, 0, 0, 80), 0.3);
    QPainterPath tail;
    tail.moveTo(cx + u * 1.4, h * 0.88);
    tail.cubicTo(cx + u * 3.4, h * 0.92, cx + u * 3.6, h * 0.72, cx + u * 2.9, h * 0.62);
    p.setPen(QPen(fur.darker(108), u * 0.55, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    QPen dashed(stripe, u * 0.56, Qt::CustomDashLine, Qt::FlatCap);
    dashed.setDashPattern({0.35, 0.9});
    p.setPen(dashed);
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    QPainterPath body;
    body.moveTo(cx - u * 0.9, h * 0.45);
    body.cubicTo(cx - u * 2.2, h * 0.6, cx - u * 2.3, h * 0.9, cx - u * 1.2, h * 0.92);
    body.lineTo(cx + u * 1.2, h * 0.92);
    body.cubicTo(cx + u * 2.3, h * 0.9, cx + u * 2.2, h * 0.6, cx + u * 0.9, h * 0.45);
    body.closeSubpath();
    fillLit(p, body, fur);
    p.save();
    p.setClipPath(body);
    softEllipse(p, QPointF(cx, h * 0.63), u * 0.8, u * 1.6, pale, 0.5);
    p.setPen(QPen(stripe, u * 0.18, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double y = h * (0.58 + i * 0.075);
        p.drawLine(QPointF(cx - u * 2.2, y), QPointF(cx - u * 1.3, y + u * 0.2));
        p.drawLine(QPointF(cx + u * 2.2, y), QPointF(cx + u * 1.3, y + u * 0.2));
    }
    p.restore();
    p.setPen(Qt::NoPen);
    // Front legs and paws.
    for (double s : {-1.0, 1.0}) {
        QPainterPath leg;
        leg.addRoundedRect(QRectF(cx + s * u * 0.55 - u * 0.35, h * 0.62, u * 0.7, h * 0.3), u * 0.3, u * 0.3);
        fillLit(p, leg, fur.lighter(104));
        p.setBrush(pale);
        p.drawEllipse(QPointF(cx + s * u * 0.55, h * 0.915), u * 0.42, u * 0.22);
    }
    // Head with ears.
    const QPointF head(cx, h * 0.36);
    for (double s : {-1.0, 1.0}) {
        QPainterPath ear;
        ear.moveTo(head + QPointF(s * u * 0.45, -u * 0.95));
        ear.lineTo(head + QPointF(s * u * 1.25, -u * 1.85));
        ear.lineTo(head + QPointF(s * u * 1.45, -u * 0.45));
        ear.closeSubpath();
        fillLit(p, ear, fur);
        QPainterPath inner;
        inner.moveTo(head + QPointF(s * u * 0.72, -u * 0.95));
        inner.lineTo(head + QPointF(s * u * 1.2, -u * 1.55));
        inner.lineTo(head + QPointF(s * u * 1.3, -u * 0.7));
        inner.closeSubpath();
        p.fillPath(inner, QColor(0xf2, 0xa8, 0xa0));
    }
    const QPainterPath face = ellipsePath(head, u * 1.55, u * 1.28);
    fillLit(p, face, fur);
    p.save();
    p.setClipPath(face);
    p.setPen(QPen(stripe, u * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(head + QPointF(0, -u * 1.3), head + QPointF(0, -u * 0.75));
    p.drawLine(head + QPointF(-u * 0.35, -u * 1.25), head + QPointF(-u * 0.25, -u * 0.8));
    p.drawLine(head + QPointF(u * 0.35, -u * 1.25), head + QPointF(u * 0.25, -u * 0.8));
    for (double s : {-1.0, 1.0}) {
        p.drawLine(head + QPointF(s * u * 1.6, -u * 0.1), head + QPointF(s * u * 1.1, -u * 0.05));
        p.drawLine(head + QPointF(s * u * 1.6, u * 0.25), head + QPointF(s * u * 1.15, u * 0.2));
    }
    p.setPen(Qt::NoPen);
    p.restore();
    softEllipse(p, head + QPointF(-u * 0.3, u * 0.55), u * 0.45, u * 0.35, pale, 0.6);
    softEllipse(p, head + QPointF(u * 0.3, u * 0.55), u * 0.45, u * 0.35, pale, 0.6);
    drawAnimalEye(p, head + QPointF(-u * 0.6, -u * 0.15), u * 0.3, u * 0.24, QColor(0x8c, 0xb8, 0x3c), true, 8);
    drawAnimalEye(p, head + QPointF(u * 0.6, -u * 0.15), u * 0.3, u * 0.24, QColor(0x8c, 0xb8, 0x3c), true, -8);
    QPainterPath nose;
    nose.moveTo(head + QPointF(-u * 0.16, u * 0.28));
    nose.lineTo(head + QPointF(u * 0.16, u * 0.28));
    nose.lineTo(head + QPointF(0, u * 0.45));
    nose.closeSubpath();
    p.fillPath(nose, QColor(0xe0, 0x7a, 0x7a));
    QPainterPath mouth;
    mouth.moveTo(head + QPointF(0, u * 0.45));
    mouth.quadTo(head + QPointF(-u * 0.05, u * 0.68), head + QPointF(-u * 0.28, u * 0.64));
    mouth.moveTo(head + QPointF(0, u * 0.45));
    mouth.quadTo(head + QPointF(u * 0.05, u * 0.68), head + QPointF(u * 0.28, u * 0.64));
    p.setPen(QPen(QColor(0x6a, 0x3a, 0x2a), u * 0.04, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    p.setPen(QPen(QColor(255, 255, 255, 200), u * 0.025, Qt::SolidLine, Qt::RoundCap));
    for (double s : {-1.0, 1.0}) {
        for (int i = 0; i < 3; ++i) {
            const QPointF from = head + QPointF(s * u * 0.55, u * (0.5 + i * 0.1));
            p.drawLine(from, from + QPointF(s * u * 1.5, u * (-0.2 + i * 0.2)));
        }
    }
    p.setPen(Qt::NoPen);
    vignette(p, QRectF(0, 0, w, h), 0.3);
    p.end();
    addGrain(image, 3, 32);
    return image;
}

QImage drawMeadowFox(const QSize &size)
{
    const double w = size.width(), h = size.height(), u = h * 0.1;
    QImage image = softBackdrop(size, 10, [&](QPainter &b) {
        fillVertical(b, QRectF(0, 0, w, h * 0.5),
                     {{0.0, QColor(0xf2, 0xc7, 0x8a)}, {1.0, QColor(0xfa, 0xe7, 0xc4)}});
        glow(b, QPointF(w * 0.82, h * 0.3), w * 0.45, QColor(255, 236, 190, 200));
        const Ridge trees(81, w * 0.12, 4);
        fillVertical(b, QRectF(0, h * 0.5, w, h * 0.5),
                     {{0.0, QColor(0xc8, 0xb4, 0x5c)}, {1.0, QColor(0x7a, 0x86, 0x38)}});
        b.fillPath(ridgeArea(trees, w, h * 0.45, h * 0.06, h * 0.52), QColor(0x5e, 0x6e, 0x4a));
    });
    QPainter p(&image);
    prepare(p);
    QRandomGenerator random(83);
    // Grass behind the fox.
    drawGrass(p, random, 500, QRectF(0, h * 0.55, w, h * 0.2),
              {QColor(0x9a, 0x92, 0x3e), QColor(0xe0, 0xcc, 0x78), 1.5, 3.0, u * 0.2, u * 0.7, u * 0.4});

    const QColor fur(0xde, 0x74, 0x2a), white(0xf6, 0xee, 0xe2), black(0x2a, 0x1e, 0x1a);
    const double cx = w * 0.45;
    softEllipse(p, QPointF(cx + u * 0.8, h * 0.9), u * 3.0, u * 0.3, QColor(0, 0, 0, 70), 0.3);
    // The bushy tail curls round the front with a white tip.
    QPainterPath tail;
    tail.moveTo(cx + u * 0.9, h * 0.76);
    tail.cubicTo(cx + u * 2.2, h * 0.7, cx + u * 3.6, h * 0.74, cx + u * 4.1, h * 0.84);
    tail.cubicTo(cx + u * 4.3, h * 0.9, cx + u * 3.6, h * 0.93, cx + u * 2.6, h * 0.92);
    tail.cubicTo(cx + u * 1.8, h * 0.91, cx + u * 1.2, h * 0.9, cx + u * 0.8, h * 0.88);
    tail.closeSubpath();
    fillLit(p, tail, fur);
    p.save();
    p.setClipPath(tail);
    softEllipse(p, QPointF(cx + u * 4.1, h * 0.87), u * 0.85, u * 0.75, white, 0.55);
    p.restore();
    // Body and chest.
    QPainterPath body;
    body.moveTo(cx - u * 0.8, h * 0.45);
    body.cubicTo(cx - u * 2.0, h * 0.6, cx - u * 1.9, h * 0.88, cx - u * 1.0, h * 0.9);
    body.lineTo(cx + u * 1.1, h * 0.9);
    body.cubicTo(cx + u * 2.1, h * 0.86, cx + u * 1.9, h * 0.6, cx + u * 0.8, h * 0.45);
    body.closeSubpath();
    fillLit(p, body, fur);
    p.save();
    p.setClipPath(body);
    softEllipse(p, QPointF(cx, h * 0.56), u * 0.95, u * 1.3, white, 0.55);
    p.restore();
    for (double s : {-1.0, 1.0}) {
        QPainterPath leg;
        leg.addRoundedRect(QRectF(cx + s * u * 0.45 - u * 0.26, h * 0.64, u * 0.52, h * 0.265), u * 0.22, u * 0.22);
        QLinearGradient sock(0, h * 0.64, 0, h * 0.9);
        sock.setColorAt(0.0, fur);
        sock.setColorAt(0.45, black.lighter(150));
        sock.setColorAt(1.0, black);
        p.fillPath(leg, sock);
    }
    // Head: wide cheeks, a pointed muzzle, tall ears with dark backs.
    const QPointF head(cx, h * 0.36);
    for (double s : {-1.0, 1.0}) {
        QPainterPath ear;
        ear.moveTo(head + QPointF(s * u * 0.25, -u * 0.8));
        ear.lineTo(head + QPointF(s * u * 1.1, -u * 2.2));
        ear.lineTo(head + QPointF(s * u * 1.45, -u * 0.45));
        ear.closeSubpath();
        QLinearGradient tip(head + QPointF(0, -u * 2.2), head + QPointF(0, -u * 0.5));
        tip.setColorAt(0.0, black);
        tip.setColorAt(0.35, fur.darker(115));
        tip.setColorAt(1.0, fur);
        p.fillPath(ear, tip);
        QPainterPath inner;
        inner.moveTo(head + QPointF(s * u * 0.5, -u * 0.85));
        inner.lineTo(head + QPointF(s * u * 1.08, -u * 1.85));
        inner.lineTo(head + QPointF(s * u * 1.25, -u * 0.7));
        inner.closeSubpath();
        p.fillPath(inner, QColor(0xf4, 0xe2, 0xd0));
    }
    QPainterPath face;
    face.moveTo(head + QPointF(0, -u * 1.0));
    face.cubicTo(head + QPointF(u * 1.1, -u * 1.0), head + QPointF(u * 1.7, -u * 0.2), head + QPointF(u * 1.55, u * 0.25));
    face.cubicTo(head + QPointF(u * 1.2, u * 0.55), head + QPointF(u * 0.45, u * 0.7), head + QPointF(0, u * 1.2));
    face.cubicTo(head + QPointF(-u * 0.45, u * 0.7), head + QPointF(-u * 1.2, u * 0.55), head + QPointF(-u * 1.55, u * 0.25));
    face.cubicTo(head + QPointF(-u * 1.7, -u * 0.2), head + QPointF(-u * 1.1, -u * 1.0), head + QPointF(0, -u * 1.0));
    fillLit(p, face, fur);
    p.save();
    p.setClipPath(face);
    for (double s : {-1.0, 1.0}) {
        QPainterPath cheek;
        cheek.moveTo(head + QPointF(s * u * 1.7, u * 0.1));
        cheek.quadTo(head + QPointF(s * u * 0.5, u * 0.05), head + QPointF(s * u * 0.12, u * 0.45));
        cheek.lineTo(head + QPointF(0, u * 1.3));
        cheek.lineTo(head + QPointF(s * u * 1.7, u * 1.3));
        cheek.closeSubpath();
        p.fillPath(cheek, white);
    }
    p.restore();
    drawAnimalEye(p, head + QPointF(-u * 0.55, -u * 0.2), u * 0.24, u * 0.17, QColor(0xd9, 0x8a, 0x1e), false, 14);
    drawAnimalEye(p, head + QPointF(u * 0.55, -u * 0.2), u * 0.24, u * 0.17, QColor(0xd9, 0x8a, 0x1e), false, -14);
    p.setBrush(black);
    p.drawEllipse(head + QPointF(0, u * 1.08), u * 0.2, u * 0.15);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(head + QPointF(-u * 0.06, u * 1.03), u * 0.06, u * 0.04);
    // Grass in front of the paws.
    drawGrass(p, random, 260, QRectF(0, h * 0.88, w, h * 0.14),
              {QColor(0x6e, 0x7a, 0x2c), QColor(0xc8, 0xb6, 0x5a), 2.0, 4.0, u * 0.25, u * 0.85, u * 0.5});
    vignette(p, QRectF(0, 0, w, h), 0.3);
    p.end();
    addGrain(image, 3, 33);
    return image;
}

namespace {

// A bamboo stalk with its joints, from bottom to top.
void drawBambooStalk(QPainter &p, const QPointF &bottom, const QPointF &top, double width, const QColor &colour)
{
    const QPointF d = top - bottom;
    const double length = std::hypot(d.x(), d.y());
    p.save();
    p.translate(bottom);
    p.rotate(qRadiansToDegrees(std::atan2(d.y(), d.x())) + 90.0);
    QLinearGradient g(-width / 2, 0, width / 2, 0);
    g.setColorAt(0.0, colour.lighter(130));
    g.setColorAt(0.5, colour);
    g.setColorAt(1.0, colour.darker(140));
    p.fillRect(QRectF(-width / 2, -length, width, length), g);
    for (double y = -width * 3.0; y > -length; y -= width * 4.5)
        p.fillRect(QRectF(-width / 2 - 1, y, width + 2, width * 0.18), colour.darker(150));
    p.restore();
}

} // namespace

QImage drawBambooPanda(const QSize &size)
{
    const double w = size.width(), h = size.height(), u = h * 0.1;
    QRandomGenerator random(91);
    // A bamboo grove, far stalks pale and blurred.
    QImage image = softBackdrop(size, 7, [&](QPainter &b) {
        fillVertical(b, QRectF(0, 0, w, h),
                     {{0.0, QColor(0xd8, 0xec, 0xc0)}, {0.6, QColor(0x9c, 0xc8, 0x80)}, {1.0, QColor(0x5c, 0x8a, 0x48)}});
        for (int i = 0; i < 26; ++i) {
            const double x = w * random.generateDouble();
            drawBambooStalk(b, QPointF(x, h + 10), QPointF(x + (random.generateDouble() - 0.5) * u, -10),
                            u * (0.2 + 0.25 * random.generateDouble()),
                            mix(QColor(0x7f, 0xb0, 0x5a), QColor(0xb8, 0xd8, 0x98), random.generateDouble()));
        }
    });
    QPainter p(&image);
    prepare(p);
    const QColor stalk(0x5c, 0x9a, 0x3c), leaf(0x4e, 0x8c, 0x32);
    for (double x : {0.08, 0.9, 0.97}) {
        drawBambooStalk(p, QPointF(w * x, h + 10), QPointF(w * x + u * 0.2, -10), u * 0.45, stalk);
        for (int i = 0; i < 4; ++i) {
            const QPointF at(w * x + u * 0.1, h * (0.15 + 0.2 * i));
            const double s = (i % 2) ? 1.0 : -1.0;
            drawLeaf(p, at, at + QPointF(s * u * 1.6, u * 0.5), u * 0.22, leaf);
            drawLeaf(p, at, at + QPointF(s * u * 1.3, u * 0.9), u * 0.2, leaf.lighter(112));
        }
    }
    // The ground the panda sits on.
    fillVertical(p, QRectF(0, h * 0.86, w, h * 0.14),
                 {{0.0, QColor(0x6a, 0x8a, 0x3e)}, {1.0, QColor(0x44, 0x5e, 0x2a)}});

    const QColor whiteFur(0xf4, 0xf1, 0xea), blackFur(0x24, 0x22, 0x24);
    const double cx = w * 0.47;
    softEllipse(p, QPointF(cx, h * 0.9), u * 3.2, u * 0.35, QColor(0, 0, 0, 90), 0.3);
    const QPainterPath body = ellipsePath(QPointF(cx, h * 0.66), u * 2.3, u * 2.4);
    fillLit(p, body, whiteFur, 104, 118);
    // Black shoulders and arms, one arm raised to the bamboo.
    QPainterPath shoulders;
    shoulders.moveTo(cx - u * 2.25, h * 0.6);
    shoulders.cubicTo(cx - u * 1.6, h * 0.42, cx + u * 1.6, h * 0.42, cx + u * 2.25, h * 0.6);
    shoulders.lineTo(cx + u * 2.1, h * 0.66);
    shoulders.cubicTo(cx + u * 1.0, h * 0.53, cx - u * 1.0, h * 0.53, cx - u * 2.1, h * 0.66);
    shoulders.closeSubpath();
    p.fillPath(shoulders, blackFur);
    const QPainterPath lowArm = ellipsePath(QPointF(cx - u * 1.7, h * 0.7), u * 0.6, u * 1.2, 20);
    fillLit(p, lowArm, blackFur, 160, 110);
    for (double s : {-1.0, 1.0}) {
        const QPainterPath leg = ellipsePath(QPointF(cx + s * u * 1.6, h * 0.86), u * 0.95, u * 0.6, s * 15);
        fillLit(p, leg, blackFur, 160, 110);
        p.setBrush(QColor(0x4a, 0x44, 0x46));
        p.drawEllipse(QPointF(cx + s * u * 1.85, h * 0.86), u * 0.3, u * 0.25);
    }
    // The bamboo the panda is eating.
    drawBambooStalk(p, QPointF(cx + u * 1.2, h * 0.82), QPointF(cx + u * 0.2, h * 0.18), u * 0.26, stalk.lighter(110));
    drawLeaf(p, QPointF(cx + u * 0.3, h * 0.22), QPointF(cx + u * 1.9, h * 0.12), u * 0.25, leaf.lighter(110));
    drawLeaf(p, QPointF(cx + u * 0.3, h * 0.24), QPointF(cx - u * 0.9, h * 0.1), u * 0.22, leaf);
    drawLeaf(p, QPointF(cx + u * 0.25, h * 0.2), QPointF(cx + u * 0.6, h * 0.03), u * 0.2, leaf.lighter(120));
    const QPainterPath highArm = ellipsePath(QPointF(cx + u * 1.4, h * 0.56), u * 0.6, u * 1.25, -35);
    fillLit(p, highArm, blackFur, 160, 110);
    // Head: round with black ears, eye patches and nose.
    const QPointF head(cx - u * 0.2, h * 0.32);
    for (double s : {-1.0, 1.0}) {
        const QPainterPath ear = ellipsePath(head + QPointF(s * u * 1.2, -u * 1.15), u * 0.55, u * 0.5);
        fillLit(p, ear, blackFur, 160, 110);
    }
    const QPainterPath face = ellipsePath(head, u * 1.7, u * 1.45);
    fillLit(p, face, whiteFur, 104, 118);
    for (double s : {-1.0, 1.0}) {
        const QPainterPath patch = ellipsePath(head + QPointF(s * u * 0.62, -u * 0.05), u * 0.42, u * 0.6, -s * 35);
        p.fillPath(patch, blackFur);
        p.setBrush(QColor(0x1a, 0x12, 0x10));
        p.drawEllipse(head + QPointF(s * u * 0.58, -u * 0.1), u * 0.14, u * 0.14);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(head + QPointF(s * u * 0.58 - u * 0.05, -u * 0.16), u * 0.05, u * 0.05);
    }
    p.setBrush(blackFur);
    p.drawEllipse(head + QPointF(0, u * 0.42), u * 0.26, u * 0.17);
    QPainterPath mouth;
    mouth.moveTo(head + QPointF(0, u * 0.58));
    mouth.quadTo(head + QPointF(-u * 0.1, u * 0.8), head + QPointF(-u * 0.3, u * 0.72));
    mouth.moveTo(head + QPointF(0, u * 0.58));
    mouth.quadTo(head + QPointF(u * 0.1, u * 0.8), head + QPointF(u * 0.3, u * 0.72));
    p.setPen(QPen(blackFur, u * 0.05, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    p.setPen(Qt::NoPen);
    // Grass tufts along the ground.
    drawGrass(p, random, 220, QRectF(0, h * 0.88, w, h * 0.12),
              {QColor(0x4a, 0x70, 0x2a), QColor(0x9c, 0xc0, 0x5a), 2.5, 2.5, u * 0.2, u * 0.6, u * 0.4});
    vignette(p, QRectF(0, 0, w, h), 0.28);
    p.end();
    addGrain(image, 3, 34);
    return image;
}

} // namespace sitegen
