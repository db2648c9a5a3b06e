#include "sitegen/paintkit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <cstdint>

namespace sitegen {

QImage newCanvas(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(qBound(0.0, alpha, 1.0));
    return c;
}

void fillVertical(QPainter &p, const QRectF &rect, const ColorStops &stops)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (const auto &stop : stops)
        gradient.setColorAt(stop.first, stop.second);
    p.fillRect(rect, gradient);
}

void glow(QPainter &p, const QPointF &centre, double radius, const QColor &color)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(0.35, withAlpha(color, color.alphaF() * 0.45));
    gradient.setColorAt(1.0, withAlpha(color, 0.0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void softEllipse(QPainter &p, const QPointF &centre, double rx, double ry, const QColor &color, double hardness)
{
    // A circular gradient stretched into the ellipse.
    QRadialGradient gradient(QPointF(0, 0), 1.0);
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(qBound(0.0, hardness, 0.95), color);
    gradient.setColorAt(1.0, withAlpha(color, 0.0));
    p.save();
    p.translate(centre);
    p.scale(rx, ry);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    p.restore();
}

Ridge::Ridge(quint32 seed, double wavelength, int octaves)
{
    QRandomGenerator random(seed);
    double frequency = 2.0 * M_PI / wavelength;
    double weight = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Slightly irregular octave spacing keeps the profile from repeating.
        const double jitter = 0.85 + 0.3 * random.generateDouble();
        m_waves.push_back({frequency * jitter, 2.0 * M_PI * random.generateDouble(), weight});
        total += weight;
        frequency *= 2.1;
        weight *= 0.48;
    }
    for (Wave &wave : m_waves)
        wave.weight /= total;
}

double Ridge::at(double x) const
{
    double sum = 0.0;
    for (const Wave &wave : m_waves)
        sum += wave.weight * std::sin(wave.frequency * x + wave.phase);
    return sum;
}

QPainterPath ridgeArea(const Ridge &ridge, double width, double baseY, double amplitude, double bottomY)
{
    QPainterPath path;
    path.moveTo(-10, bottomY);
    for (double x = -10; x <= width + 10; x += 4)
        path.lineTo(x, baseY - amplitude * ridge.at(x));
    path.lineTo(width + 10, bottomY);
    path.closeSubpath();
    return path;
}

void bokeh(QPainter &p, const QRectF &rect, int count, const std::vector<QColor> &palette, quint32 seed,
           double minRadius, double maxRadius, double minAlpha, double maxAlpha)
{
    QRandomGenerator random(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(rect.left() + rect.width() * random.generateDouble(),
                             rect.top() + rect.height() * random.generateDouble());
        const double radius = minRadius + (maxRadius - minRadius) * random.generateDouble();
        const QColor base = palette[random.bounded(int(palette.size()))];
        const double alpha = minAlpha + (maxAlpha - minAlpha) * random.generateDouble();
        // A lens disc: nearly flat inside with a slightly brighter rim.
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0.0, withAlpha(base, alpha * 0.8));
        gradient.setColorAt(0.85, withAlpha(base, alpha));
        gradient.setColorAt(0.97, withAlpha(base.lighter(115), alpha * 1.1));
        gradient.setColorAt(1.0, withAlpha(base, 0.0));
        p.setBrush(gradient);
        p.drawEllipse(centre, radius, radius);
    }
    p.restore();
}

namespace {

// One pass of a box blur along rows (stride 1) or columns, on 4-byte pixels.
void boxPass(uint8_t *bits, int length, int lines, qsizetype step, qsizetype lineStep, int radius)
{
    std::vector<uint8_t> line(size_t(length) * 4);
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        uint8_t *start = bits + l * lineStep;
        for (int i = 0; i < length; ++i)
            std::copy_n(start + i * step, 4, &line[size_t(i) * 4]);
        for (int c = 0; c < 4; ++c) {
            auto sample = [&](int i) { return int(line[size_t(std::clamp(i, 0, length - 1)) * 4 + c]); };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += sample(i);
            for (int i = 0; i < length; ++i) {
                start[i * step + c] = uint8_t((sum + window / 2) / window);
                sum += sample(i + radius + 1) - sample(i - radius);
            }
        }
    }
}

} // namespace

void blur(QImage &image, int radius)
{
    if (radius < 1)
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    uint8_t *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(bits, image.width(), image.height(), 4, stride, radius);
        boxPass(bits, image.height(), image.width(), stride, 4, radius);
    }
}

QImage softBackdrop(const QSize &size, int blurRadius, const std::function<void(QPainter &)> &draw)
{
    QImage image = newCanvas(size.width(), size.height());
    {
        QPainter p(&image);
        prepare(p);
        draw(p);
    }
    blur(image, blurRadius);
    return image;
}

void addGrain(QImage &image, int strength, quint32 seed)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(2 * strength + 1)) - strength;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                          std::clamp(qBlue(c) + n, 0, 255));
        }
    }
}

void vignette(QPainter &p, const QRectF &rect, double strength)
{
    const double radius = std::hypot(rect.width(), rect.height()) / 2.0;
    QRadialGradient gradient(rect.center(), radius);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 0));
    gradient.setColorAt(0.55, QColor(0, 0, 0, 0));
    gradient.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, strength));
    p.fillRect(rect, gradient);
}

} // namespace sitegen
