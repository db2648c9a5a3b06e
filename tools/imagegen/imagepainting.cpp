#include "imagepainting.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

namespace imagegen {

namespace {
const char *kCjkFamily = "WenQuanYi Micro Hei";
int g_failures = 0;

// The drawing with straight alpha, as a PNG stores it. Qt's own conversion
// divides by the alpha through the processor's approximate reciprocal, so a
// colour lying exactly between two levels rounds up on one processor model
// and down on another; Qt's integer unpremultiply gives the same bytes
// everywhere.
QImage straightAlpha(const QImage &img)
{
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        return img;
    QImage out(img.size(), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            to[x] = qUnpremultiply(from[x]);
    }
    return out;
}

} // namespace

QImage canvas(int w, int h, const QColor &fill)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void save(const QImage &img, const QString &path, const char *format, int quality)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!straightAlpha(img).save(path, format, quality)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++g_failures;
        return;
    }
    QTextStream(stdout) << path << "\n";
}

int failures()
{
    return g_failures;
}

void paint(QImage &img, const std::function<void(QPainter &)> &draw)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
}

QFont cjkFont(int pixelSize, bool bold)
{
    QFont f(kCjkFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QImage checkBoxImage(bool ticked, const QColor &border, const QColor &ground, const QColor &fill)
{
    QImage img = canvas(15, 15);
    paint(img, [&](QPainter &p) {
        const QRectF box(0.5, 0.5, 14, 14);
        if (!ticked) {
            p.setPen(QPen(border, 1.0));
            p.setBrush(ground);
            p.drawRoundedRect(box, 2, 2);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 2, 2);
        QPainterPath tick;
        tick.moveTo(3.5, 7.5);
        tick.lineTo(6.3, 10.3);
        tick.lineTo(11.5, 4.6);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });
    return img;
}

QImage folderImage(int w, int h, const QColor &rear, const QColor &front)
{
    QImage img = canvas(w, h);
    paint(img, [&](QPainter &p) {
        p.scale(w / 24.0, h / 20.0);
        p.setPen(Qt::NoPen);
        p.setBrush(rear);
        QPainterPath back;
        back.moveTo(2, 4);
        back.lineTo(9, 4);
        back.lineTo(11, 6);
        back.lineTo(21, 6);
        back.lineTo(21, 17);
        back.lineTo(2, 17);
        back.closeSubpath();
        p.drawPath(back);
        QPainterPath face;
        face.moveTo(2, 17);
        face.lineTo(5, 9);
        face.lineTo(23, 9);
        face.lineTo(20.5, 17);
        face.closeSubpath();
        p.setBrush(front);
        p.drawPath(face);
    });
    return img;
}

QImage productIcon(int size)
{
    QImage img = canvas(size, size);
    paint(img, [size](QPainter &p) {
        p.scale(size / 256.0, size / 256.0);
        QLinearGradient tile(0, 0, 256, 256);
        tile.setColorAt(0.0, QColor(0xFF, 0xA2, 0x6A));
        tile.setColorAt(1.0, QColor(0xF0, 0x5A, 0x10));
        p.setPen(Qt::NoPen);
        p.setBrush(tile);
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);
        const QPointF c(128, 132);
        const QColor discs[] = {QColor(255, 255, 255, 235), QColor(255, 236, 200, 190), QColor(255, 214, 170, 160)};
        for (int i = 0; i < 3; ++i) {
            const qreal a = (i * 120 - 90) * M_PI / 180.0;
            p.setBrush(discs[i]);
            p.drawEllipse(QPointF(c.x() + 30 * qCos(a), c.y() + 30 * qSin(a)), 46, 46);
        }
        p.setBrush(QColor(0xF0, 0x6A, 0x20));
        p.drawEllipse(c, 16, 16);
    });
    return img;
}

} // namespace imagegen
