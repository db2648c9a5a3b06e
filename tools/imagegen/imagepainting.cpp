#include "imagepainting.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>

namespace imagegen {

namespace {
const char *kCjkFamily = "WenQuanYi Micro Hei";
int g_failures = 0;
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
    if (!img.save(path, format, quality)) {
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

} // namespace imagegen
