// Small painting helpers shared by the sample-photo drawings: gradients,
// soft shapes, ridgelines, bokeh, blur, grain and vignette. Everything is
// deterministic: the random parts take a seed.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <utility>
#include <vector>

namespace sitegen {

using ColorStops = std::vector<std::pair<double, QColor>>;

// An opaque RGB32 canvas filled with one colour.
QImage newCanvas(int width, int height, const QColor &fill = Qt::black);
// A painter with antialiasing on.
void prepare(QPainter &p);

// a + (b - a) * t per channel, alpha included.
QColor mix(const QColor &a, const QColor &b, double t);
QColor withAlpha(QColor c, double alpha);

// Fills rect with a vertical gradient through the stops (0 = top edge).
void fillVertical(QPainter &p, const QRectF &rect, const ColorStops &stops);
// A round glow: color at the centre fading to nothing at radius.
void glow(QPainter &p, const QPointF &centre, double radius, const QColor &color);
// An ellipse whose edge fades out (soft clouds, shadows, blush).
void softEllipse(QPainter &p, const QPointF &centre, double rx, double ry, const QColor &color,
                 double hardness = 0.35);

// A smooth random profile: a sum of sines with seeded phases, in -1 .. 1.
class Ridge
{
public:
    Ridge(quint32 seed, double wavelength, int octaves = 5);
    double at(double x) const;

private:
    struct Wave
    {
        double frequency, phase, weight;
    };
    std::vector<Wave> m_waves;
};

// The area under a ridgeline: y = baseY - amplitude * ridge(x), closed down to
// bottomY across the width.
QPainterPath ridgeArea(const Ridge &ridge, double width, double baseY, double amplitude, double bottomY);

// Scattered out-of-focus discs over rect, colours taken from palette.
void bokeh(QPainter &p, const QRectF &rect, int count, const std::vector<QColor> &palette, quint32 seed,
           double minRadius, double maxRadius, double minAlpha = 0.15, double maxAlpha = 0.45);

// An out-of-focus background: whatever draw paints on an opaque canvas of
// this size, blurred.
QImage softBackdrop(const QSize &size, int blurRadius, const std::function<void(QPainter &)> &draw);

// Three-pass box blur (close to a gaussian of about radius / 1.5 sigma).
void blur(QImage &image, int radius);
// Fine monochrome film grain of the given strength (0 .. 255 levels).
void addGrain(QImage &image, int strength, quint32 seed);
// Darkens the corners.
void vignette(QPainter &p, const QRectF &rect, double strength);

} // namespace sitegen
