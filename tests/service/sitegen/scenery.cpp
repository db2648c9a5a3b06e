#include "sitegen/scenery.h"

#include "sitegen/paintkit.h"

#include <QLinearGradient>
#include <QRandomGenerator>
#include <QtMath>

namespace sitegen {

namespace {

// A transparent layer the size of the photo, drawn apart and then blurred or
// blended onto the photo.
QImage layer(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Mirrors scene in the water below waterline, softened and faded.
void drawReflection(QPainter &p, const QImage &scene, double waterline, int blurRadius, double opacity)
{
    QImage mirror = layer(scene.size());
    {
        QPainter m(&mirror);
        prepare(m);
        m.translate(0, 2 * waterline);
        m.scale(1, -1);
        m.drawImage(0, 0, scene);
    }
    blur(mirror, blurRadius);
    p.save();
    p.setOpacity(opacity);
    p.drawImage(0, 0, mirror);
    p.restore();
}

// Faint horizontal glints on the water.
void drawShimmer(QPainter &p, const QRectF &water, int count, int alpha, QRandomGenerator &random)
{
    p.setBrush(QColor(255, 255, 255, alpha));
    for (int i = 0; i < count; ++i) {
        const QPointF at(water.left() + water.width() * random.generateDouble(),
                         water.top() + water.height() * random.generateDouble());
        p.drawRect(QRectF(at, QSizeF(water.width() * (0.035 + 0.11 * random.generateDouble()), 1.5)));
    }
}

// Fills a ridge area with a gradient from its crest colour down to its foot.
void fillRidge(QPainter &p, const QPainterPath &area, double top, double bottom, const QColor &crest,
               const QColor &foot)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0.0, crest);
    gradient.setColorAt(1.0, foot);
    p.fillPath(area, gradient);
}

// A stylised conifer: stacked triangles on a short trunk.
void drawPine(QPainter &p, double x, double baseY, double height, const QColor &color)
{
    const double width = height * 0.42;
    p.setBrush(color);
    p.drawRect(QRectF(x - width * 0.05, baseY - height * 0.12, width * 0.1, height * 0.12));
    for (int tier = 0; tier < 4; ++tier) {
        const double tierBottom = baseY - height * (0.08 + tier * 0.2);
        const double tierWidth = width * (1.0 - tier * 0.2);
        QPainterPath tri;
        tri.moveTo(x - tierWidth / 2, tierBottom);
        tri.lineTo(x + tierWidth / 2, tierBottom);
        tri.lineTo(x, tierBottom - height * 0.36);
        tri.closeSubpath();
        p.drawPath(tri);
    }
}

// A round deciduous tree whose crown is lit from the upper left.
void drawRoundTree(QPainter &p, double x, double baseY, double height, const QColor &leaf)
{
    const double crown = height * 0.36;
    p.setBrush(QColor(0x5d, 0x43, 0x2c));
    p.drawRect(QRectF(x - height * 0.035, baseY - height * 0.45, height * 0.07, height * 0.45));
    softEllipse(p, QPointF(x + crown * 0.15, baseY - 2), crown * 0.9, crown * 0.18, QColor(0, 0, 0, 60), 0.3);
    QRadialGradient gradient(QPointF(x - crown * 0.35, baseY - height * 0.72), crown * 1.4);
    gradient.setColorAt(0.0, leaf.lighter(135));
    gradient.setColorAt(0.6, leaf);
    gradient.setColorAt(1.0, leaf.darker(150));
    p.setBrush(gradient);
    p.drawEllipse(QPointF(x, baseY - height * 0.62), crown, crown * 1.05);
}

// A fair-weather cloud: overlapping puffs, white on top and grey-blue below.
void drawCloud(QPainter &p, const QPointF &at, double scale, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < 9; ++i) {
        const double dx = (random.generateDouble() - 0.5) * 2.4 * scale;
        const double dy = -std::abs(random.generateDouble() - 0.3) * 0.7 * scale;
        const double r = scale * (0.35 + 0.4 * random.generateDouble()) * (1.0 - std::abs(dx) / (3.2 * scale));
        const QPointF c(at.x() + dx, at.y() + dy);
        QRadialGradient gradient(c + QPointF(-r * 0.2, -r * 0.4), r * 1.3);
        gradient.setColorAt(0.0, QColor(255, 255, 255, 250));
        gradient.setColorAt(0.7, QColor(240, 245, 252, 235));
        gradient.setColorAt(1.0, QColor(200, 214, 232, 200));
        p.setBrush(gradient);
        p.drawEllipse(c, r, r);
    }
}

} // namespace

QImage drawLakeDawn(const QSize &size)
{
    const double w = size.width(), h = size.height();
    const double horizon = h * 0.6;
    QImage image = newCanvas(size.width(), size.height());
    QPainter p(&image);
    prepare(p);

    fillVertical(p, QRectF(0, 0, w, horizon + 2),
                 {{0.0, QColor(0x23, 0x36, 0x66)}, {0.35, QColor(0x6a, 0x5a, 0x94)}, {0.62, QColor(0xd4, 0x8a, 0x94)},
                  {0.84, QColor(0xf4, 0xa2, 0x6a)}, {1.0, QColor(0xff, 0xd9, 0xa8)}});
    const QPointF sun(w * 0.64, horizon - h * 0.24);
    glow(p, sun, w * 0.45, QColor(255, 214, 160, 170));
    softEllipse(p, sun, w * 0.032, w * 0.032, QColor(0xff, 0xf4, 0xdc), 0.85);
    QRandomGenerator random(11);
    for (int i = 0; i < 7; ++i) {
        const QPointF c(w * random.generateDouble(), h * (0.12 + 0.3 * random.generateDouble()));
        softEllipse(p, c, w * (0.08 + 0.1 * random.generateDouble()), h * 0.014, QColor(255, 196, 178, 95), 0.2);
    }

    // Four mountain ranges, hazy and pale far away, dark close by.
    const QColor haze(0xc9, 0x98, 0xad), dark(0x2a, 0x2b, 0x4a);
    const double bases[] = {0.17, 0.12, 0.065, 0.025};
    const double amplitudes[] = {0.10, 0.075, 0.05, 0.022};
    QImage ranges = layer(size);
    {
        QPainter r(&ranges);
        prepare(r);
        for (int i = 0; i < 4; ++i) {
            const Ridge ridge(100 + i, w * (0.55 - i * 0.08));
            const double base = horizon - h * bases[i];
            const QColor colour = mix(haze, dark, i / 3.0);
            fillRidge(r, ridgeArea(ridge, w, base, h * amplitudes[i], horizon), base - h * amplitudes[i],
                      horizon, colour.lighter(108), mix(colour, haze, 0.25));
        }
        softEllipse(r, QPointF(w * 0.5, horizon - h * 0.02), w * 0.7, h * 0.035, QColor(255, 222, 205, 120), 0.1);
    }
    p.drawImage(0, 0, ranges);

    // The lake mirrors the sky and the ranges, softened and darkened.
    fillVertical(p, QRectF(0, horizon, w, h - horizon),
                 {{0.0, QColor(0xf0, 0xbf, 0x98)}, {0.25, QColor(0xa5, 0x78, 0x96)}, {1.0, QColor(0x1d, 0x2a, 0x4c)}});
    drawReflection(p, ranges, horizon, 3, 0.6);
    // The sun's path on the water and a fine shimmer.
    for (int i = 0; i < 60; ++i) {
        const double t = i / 60.0;
        const double y = horizon + 4 + t * (h - horizon) * 0.8;
        const double half = w * (0.012 + 0.05 * t) * (0.5 + random.generateDouble());
        p.setBrush(QColor(255, 226, 180, int(150 * (1.0 - t) + 20)));
        p.drawRoundedRect(QRectF(sun.x() - half + (random.generateDouble() - 0.5) * w * 0.02, y, 2 * half, 2 + 3 * t), 2,
                          2);
    }
    drawShimmer(p, QRectF(0, horizon, w, h - horizon), 90, 22, random);

    // Near shore with pines and reeds.
    QPainterPath shore;
    shore.moveTo(0, h * 0.80);
    shore.cubicTo(w * 0.12, h * 0.78, w * 0.26, h * 0.86, w * 0.36, h);
    shore.lineTo(0, h);
    shore.closeSubpath();
    p.fillPath(shore, QColor(0x17, 0x1a, 0x2e));
    const QColor pine(0x15, 0x18, 0x2b);
    const double pines[][2] = {{0.03, 0.30}, {0.08, 0.36}, {0.13, 0.26}, {0.18, 0.22}, {0.22, 0.16}};
    for (const auto &tree : pines)
        drawPine(p, w * tree[0], h * 0.81 + (tree[0] * h * 0.25), h * tree[1], pine);
    p.setPen(QPen(QColor(0x17, 0x1a, 0x2e), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 26; ++i) {
        const double x = w * (0.2 + 0.14 * random.generateDouble());
        const double y = h * (0.88 + 0.1 * random.generateDouble());
        p.drawLine(QPointF(x, y), QPointF(x + (random.generateDouble() - 0.3) * 14, y - h * (0.04 + 0.05 * random.generateDouble())));
    }
    p.setPen(Qt::NoPen);
    vignette(p, QRectF(0, 0, w, h), 0.35);
    p.end();
    addGrain(image, 3, 1);
    return image;
}

QImage drawGreenValley(const QSize &size)
{
    const double w = size.width(), h = size.height();
    QImage image = newCanvas(size.width(), size.height());
    QPainter p(&image);
    prepare(p);

    fillVertical(p, QRectF(0, 0, w, h * 0.6),
                 {{0.0, QColor(0x2f, 0x80, 0xd0)}, {0.65, QColor(0x8c, 0xc6, 0xf0)}, {1.0, QColor(0xe2, 0xf2, 0xfb)}});
    glow(p, QPointF(w * 0.95, -h * 0.05), w * 0.6, QColor(255, 246, 220, 150));
    QImage clouds = layer(size);
    {
        QPainter c(&clouds);
        prepare(c);
        drawCloud(c, QPointF(w * 0.2, h * 0.16), w * 0.06, 3);
        drawCloud(c, QPointF(w * 0.55, h * 0.1), w * 0.045, 4);
        drawCloud(c, QPointF(w * 0.8, h * 0.24), w * 0.05, 5);
        drawCloud(c, QPointF(w * 0.38, h * 0.3), w * 0.03, 6);
    }
    blur(clouds, 2);
    p.drawImage(0, 0, clouds);

    // Blue far mountains, then rolling hills from light to deep green.
    const Ridge far(21, w * 0.35);
    fillRidge(p, ridgeArea(far, w, h * 0.47, h * 0.07, h), h * 0.4, h * 0.55, QColor(0x8d, 0xb2, 0xd2),
              QColor(0xa9, 0xc9, 0xdc));
    const QColor hills[] = {QColor(0xa5, 0xcf, 0x6a), QColor(0x7d, 0xb5, 0x45), QColor(0x55, 0x95, 0x2e),
                            QColor(0x35, 0x74, 0x22)};
    const double bases[] = {0.53, 0.60, 0.71, 0.86};
    QRandomGenerator random(7);
    for (int i = 0; i < 4; ++i) {
        const Ridge ridge(30 + i, w * (1.1 - i * 0.15), 3);
        const double base = h * bases[i];
        const double amplitude = h * (0.045 + 0.012 * i);
        fillRidge(p, ridgeArea(ridge, w, base, amplitude, h), base - amplitude, h, hills[i].lighter(112),
                  hills[i].darker(118));
        if (i == 1 || i == 2) {
            for (int t = 0; t < 7 + 3 * i; ++t) {
                const double x = w * random.generateDouble();
                const double y = base - amplitude * ridge.at(x) + h * 0.012;
                drawRoundTree(p, x, y, h * (0.045 + 0.035 * i) * (0.7 + 0.5 * random.generateDouble()),
                              hills[i + 1].darker(110));
            }
        }
        if (i == 2) {
            // A sandy path winding down to the front.
            QPainterPath path;
            path.moveTo(w * 0.52, base - amplitude * ridge.at(w * 0.52) + 6);
            path.cubicTo(w * 0.56, h * 0.78, w * 0.40, h * 0.84, w * 0.42, h);
            path.lineTo(w * 0.62, h);
            path.cubicTo(w * 0.55, h * 0.86, w * 0.6, h * 0.78, w * 0.535, base - amplitude * ridge.at(w * 0.535) + 6);
            path.closeSubpath();
            QLinearGradient sand(0, base, 0, h);
            sand.setColorAt(0.0, QColor(0xd9, 0xc8, 0x94));
            sand.setColorAt(1.0, QColor(0xc2, 0xa8, 0x70));
            p.fillPath(path, sand);
        }
    }
    // Wild flowers in the front meadow.
    const QColor petals[] = {QColor(0xff, 0xf1, 0x76), QColor(0xff, 0xff, 0xff), QColor(0xf4, 0x8f, 0xb1),
                             QColor(0xff, 0xb7, 0x4d)};
    for (int i = 0; i < 420; ++i) {
        const double y = h * (0.84 + 0.16 * random.generateDouble());
        const double x = w * random.generateDouble();
        if (x > w * 0.4 && x < w * 0.63)
            continue;
        const double r = 1.5 + 3.5 * (y - h * 0.84) / (h * 0.16);
        p.setBrush(petals[random.bounded(4)]);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    vignette(p, QRectF(0, 0, w, h), 0.25);
    p.end();
    addGrain(image, 3, 2);
    return image;
}

QImage drawCoastSunset(const QSize &size)
{
    const double w = size.width(), h = size.height();
    const double horizon = h * 0.58;
    QImage image = newCanvas(size.width(), size.height());
    QPainter p(&image);
    prepare(p);

    fillVertical(p, QRectF(0, 0, w, horizon + 2),
                 {{0.0, QColor(0x1c, 0x1a, 0x48)}, {0.3, QColor(0x59, 0x2a, 0x6c)}, {0.58, QColor(0xc4, 0x42, 0x6a)},
                  {0.82, QColor(0xf2, 0x8a, 0x3a)}, {1.0, QColor(0xff, 0xd0, 0x78)}});
    const QPointF sun(w * 0.4, horizon);
    glow(p, sun, w * 0.55, QColor(255, 176, 92, 170));
    softEllipse(p, sun, w * 0.065, w * 0.065, QColor(0xff, 0xe9, 0xa8), 0.9);
    QRandomGenerator random(5);
    for (int i = 0; i < 9; ++i) {
        const QPointF c(w * random.generateDouble(), h * (0.1 + 0.35 * random.generateDouble()));
        const double rx = w * (0.12 + 0.16 * random.generateDouble());
        softEllipse(p, c, rx, h * 0.012, QColor(80, 30, 80, 120), 0.25);
        softEllipse(p, c + QPointF(0, h * 0.008), rx * 0.8, h * 0.005, QColor(255, 150, 90, 110), 0.2);
    }

    // The sea: dark water with the sun's golden path and rows of small waves.
    fillVertical(p, QRectF(0, horizon, w, h - horizon),
                 {{0.0, QColor(0xc0, 0x5c, 0x6c)}, {0.18, QColor(0x5d, 0x3a, 0x70)}, {1.0, QColor(0x12, 0x19, 0x38)}});
    for (int i = 0; i < 80; ++i) {
        const double t = i / 80.0;
        const double y = horizon + 2 + t * t * (h - horizon);
        const double half = w * (0.05 + 0.12 * t) * (0.4 + random.generateDouble());
        p.setBrush(QColor(255, 205, 120, int(190 * (1.0 - t) + 25)));
        p.drawRoundedRect(QRectF(sun.x() - half + (random.generateDouble() - 0.5) * w * 0.05, y, 2 * half, 1.5 + 4 * t), 2, 2);
    }
    for (int i = 0; i < 140; ++i) {
        const double t = random.generateDouble();
        const double y = horizon + t * t * (h - horizon);
        const double x = w * random.generateDouble();
        p.setBrush(QColor(20, 10, 40, 60));
        p.drawRoundedRect(QRectF(x, y, w * (0.02 + 0.08 * t), 1 + 3 * t), 2, 2);
    }

    // Cliffs on the right with a warm rim, and a sea stack.
    const Ridge rock(51, w * 0.25, 6);
    QPainterPath cliff;
    cliff.moveTo(w * 0.5, h);
    cliff.cubicTo(w * 0.58, h * 0.86, w * 0.62, horizon + h * 0.1, w * 0.66, horizon + h * 0.04);
    for (double x = w * 0.66; x <= w + 10; x += 4) {
        const double rise = std::min(1.0, (x - w * 0.66) / (w * 0.12));
        cliff.lineTo(x, horizon + h * 0.04 - rise * h * (0.26 + 0.05 * rock.at(x)));
    }
    cliff.lineTo(w + 10, h);
    cliff.closeSubpath();
    QLinearGradient rim(w * 0.55, 0, w, 0);
    rim.setColorAt(0.0, QColor(0x5a, 0x2b, 0x3c));
    rim.setColorAt(0.2, QColor(0x2b, 0x17, 0x2e));
    rim.setColorAt(1.0, QColor(0x16, 0x0f, 0x22));
    p.fillPath(cliff, rim);
    QPainterPath stack;
    stack.moveTo(w * 0.53, horizon + h * 0.035);
    stack.lineTo(w * 0.545, horizon - h * 0.03);
    stack.lineTo(w * 0.552, horizon - h * 0.075);
    stack.lineTo(w * 0.566, horizon - h * 0.11);
    stack.lineTo(w * 0.58, horizon - h * 0.1);
    stack.lineTo(w * 0.587, horizon - h * 0.06);
    stack.lineTo(w * 0.598, horizon - h * 0.045);
    stack.lineTo(w * 0.61, horizon + h * 0.035);
    stack.closeSubpath();
    p.fillPath(stack, QColor(0x24, 0x15, 0x2e));
    // Foam where the sea breaks on the stack and the foot of the cliff.
    for (int i = 0; i < 14; ++i) {
        const double t = random.generateDouble();
        softEllipse(p, QPointF(w * (0.53 + 0.08 * t), horizon + h * 0.035), w * 0.012, h * 0.004,
                    QColor(255, 225, 205, 110), 0.3);
        softEllipse(p, QPointF(w * (0.5 + 0.16 * t), h * (0.995 - 0.36 * t * t)), w * 0.02, h * 0.005,
                    QColor(255, 215, 200, 90), 0.3);
    }

    // A few gulls.
    p.setPen(QPen(QColor(0x2a, 0x15, 0x30), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double gulls[][3] = {{0.2, 0.22, 1.0}, {0.26, 0.27, 0.8}, {0.31, 0.2, 0.65}, {0.62, 0.16, 0.7}};
    for (const auto &gull : gulls) {
        const double x = w * gull[0], y = h * gull[1], s = w * 0.018 * gull[2];
        QPainterPath v;
        v.moveTo(x - s, y - s * 0.3);
        v.quadTo(x - s * 0.5, y - s * 0.55, x, y);
        v.quadTo(x + s * 0.5, y - s * 0.55, x + s, y - s * 0.3);
        p.drawPath(v);
    }
    p.setPen(Qt::NoPen);
    vignette(p, QRectF(0, 0, w, h), 0.4);
    p.end();
    addGrain(image, 3, 3);
    return image;
}

namespace {

// One house of the river front: a lime-washed wall of one or more storeys, a
// dark roof with upturned eaves and lit windows.
void drawHouse(QPainter &p, double left, double base, double width, double height, int storeys, const QColor &wall,
               QRandomGenerator &random)
{
    const QRectF body(left, base - height, width, height);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0.0, wall);
    shade.setColorAt(1.0, wall.darker(135));
    p.fillRect(body, shade);
    const double eave = width * 0.12;
    const double roof = height * 0.42;
    QPainterPath top;
    top.moveTo(left - eave, base - height - roof * 0.05);
    top.quadTo(left - eave * 0.3, base - height + roof * 0.02, left + width * 0.1, base - height - roof * 0.5);
    top.lineTo(left + width * 0.9, base - height - roof * 0.5);
    top.quadTo(left + width + eave * 0.3, base - height + roof * 0.02, left + width + eave, base - height - roof * 0.05);
    top.lineTo(left + width + eave * 0.5, base - height + roof * 0.16);
    top.lineTo(left - eave * 0.5, base - height + roof * 0.16);
    top.closeSubpath();
    p.fillPath(top, QColor(0x22, 0x24, 0x33));
    const double storey = height / storeys;
    const int columns = qMax(1, int(width / (storey * 0.6)));
    for (double floorTop = base - height; floorTop < base - storey * 0.5; floorTop += storey) {
        for (int c = 0; c < columns; ++c) {
            if (random.generateDouble() < 0.3)
                continue;
            const double cx = left + width * (c + 0.5) / columns;
            const QRectF pane(cx - storey * 0.12, floorTop + storey * 0.3, storey * 0.24, storey * 0.34);
            glow(p, pane.center(), storey * 0.5, QColor(255, 190, 90, 70));
            p.fillRect(pane, QColor(0xff, 0xcc, 0x6e));
            p.fillRect(QRectF(pane.center().x() - 1, pane.top(), 2, pane.height()), QColor(0x6b, 0x3f, 0x1e));
        }
    }
}

} // namespace

QImage drawRiverTown(const QSize &size)
{
    const double w = size.width(), h = size.height();
    const double bank = h * 0.64;
    QImage image = newCanvas(size.width(), size.height());
    QPainter p(&image);
    prepare(p);

    fillVertical(p, QRectF(0, 0, w, bank),
                 {{0.0, QColor(0x0e, 0x1c, 0x3c)}, {0.45, QColor(0x24, 0x47, 0x70)}, {0.78, QColor(0xb9, 0x77, 0x62)},
                  {1.0, QColor(0xf0, 0xb0, 0x7a)}});
    QRandomGenerator random(9);
    for (int i = 0; i < 60; ++i) {
        const QPointF star(w * random.generateDouble(), h * 0.3 * random.generateDouble());
        p.setBrush(QColor(255, 255, 255, 60 + random.bounded(120)));
        p.drawEllipse(star, 1.2, 1.2);
    }
    const Ridge far(61, w * 0.4);
    fillRidge(p, ridgeArea(far, w, h * 0.5, h * 0.05, bank), h * 0.44, bank, QColor(0x3b, 0x45, 0x66),
              QColor(0x5e, 0x5a, 0x74));

    // The front of houses and the lanterns, drawn once and mirrored in the river.
    QImage town = layer(size);
    {
        QPainter t(&town);
        prepare(t);
        double x = -w * 0.02;
        while (x < w) {
            const double width = w * (0.07 + 0.06 * random.generateDouble());
            const int storeys = random.generateDouble() < 0.45 ? 2 : 1;
            const double height = h * (0.1 + 0.02 * random.generateDouble()) * storeys;
            const QColor wall = mix(QColor(0xd6, 0xcf, 0xc6), QColor(0x9a, 0x92, 0xa4), random.generateDouble() * 0.6);
            drawHouse(t, x, bank - h * 0.01 * random.generateDouble(), width, height, storeys, wall, random);
            x += width * (0.92 + 0.1 * random.generateDouble());
        }
        t.fillRect(QRectF(0, bank - h * 0.012, w, h * 0.014), QColor(0x4a, 0x46, 0x56));
        // Two strings of red lanterns.
        for (int s = 0; s < 2; ++s) {
            const double y0 = h * (0.26 + 0.05 * s), sag = h * 0.035;
            t.setPen(QPen(QColor(0x1c, 0x1a, 0x26), 1.6));
            QPainterPath line;
            line.moveTo(0, y0);
            line.quadTo(w * 0.5, y0 + 2 * sag, w, y0);
            t.setBrush(Qt::NoBrush);
            t.drawPath(line);
            t.setPen(Qt::NoPen);
            for (int i = 1; i < 12; ++i) {
                const double u = (i + 0.5 * s) / 12.0;
                const QPointF at = line.pointAtPercent(u) + QPointF(0, h * 0.022);
                glow(t, at, h * 0.05, QColor(255, 80, 50, 90));
                QRadialGradient lantern(at + QPointF(-h * 0.005, -h * 0.006), h * 0.02);
                lantern.setColorAt(0.0, QColor(0xff, 0xa0, 0x70));
                lantern.setColorAt(1.0, QColor(0xc8, 0x1e, 0x1e));
                t.setBrush(lantern);
                t.drawEllipse(at, h * 0.014, h * 0.017);
                t.fillRect(QRectF(at.x() - h * 0.006, at.y() - h * 0.021, h * 0.012, h * 0.005), QColor(0x3a, 0x2a, 0x1a));
            }
        }
    }
    p.drawImage(0, 0, town);

    fillVertical(p, QRectF(0, bank, w, h - bank),
                 {{0.0, QColor(0x3a, 0x3a, 0x5c)}, {0.4, QColor(0x1c, 0x28, 0x48)}, {1.0, QColor(0x0b, 0x12, 0x26)}});
    drawReflection(p, town, bank, 4, 0.55);
    drawShimmer(p, QRectF(0, bank, w, h - bank), 120, 16, random);
    // A covered boat with its own lantern.
    const QPointF boat(w * 0.3, h * 0.83);
    QPainterPath hull;
    hull.moveTo(boat.x() - w * 0.11, boat.y() - h * 0.02);
    hull.quadTo(boat.x(), boat.y() + h * 0.035, boat.x() + w * 0.11, boat.y() - h * 0.025);
    hull.lineTo(boat.x() + w * 0.09, boat.y());
    hull.quadTo(boat.x(), boat.y() + h * 0.03, boat.x() - w * 0.09, boat.y());
    hull.closeSubpath();
    p.fillPath(hull, QColor(0x14, 0x12, 0x1c));
    QPainterPath canopy;
    canopy.moveTo(boat.x() - w * 0.05, boat.y() - h * 0.005);
    canopy.cubicTo(boat.x() - w * 0.05, boat.y() - h * 0.06, boat.x() + w * 0.04, boat.y() - h * 0.06,
                   boat.x() + w * 0.04, boat.y() - h * 0.005);
    canopy.closeSubpath();
    p.fillPath(canopy, QColor(0x1e, 0x1c, 0x28));
    glow(p, QPointF(boat.x() + w * 0.07, boat.y() - h * 0.05), h * 0.06, QColor(255, 170, 80, 140));
    softEllipse(p, QPointF(boat.x() + w * 0.07, boat.y() - h * 0.05), h * 0.01, h * 0.013, QColor(0xff, 0xc0, 0x70), 0.8);
    vignette(p, QRectF(0, 0, w, h), 0.4);
    p.end();
    addGrain(image, 3, 4);
    return image;
}

} // namespace sitegen
