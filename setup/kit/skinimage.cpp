#include "setup/kit/skinimage.h"

#include "setup/kit/skincontext.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

namespace skinvalue {

namespace {
bool parseFour(const QString &value, int v[4])
{
    const QStringList parts = value.split(',');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

bool parseRect(const QString &value, QRect *rect)
{
    int v[4];
    if (!parseFour(value, v))
        return false;
    *rect = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

bool parseMargins(const QString &value, QMargins *margins)
{
    int v[4];
    if (!parseFour(value, v))
        return false;
    *margins = QMargins(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseColor(const QString &value, quint32 *argb)
{
    const QString hex = value.trimmed();
    if (!hex.startsWith('#') || (hex.size() != 7 && hex.size() != 9))
        return false;
    bool ok = false;
    quint32 v = hex.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    if (hex.size() == 7)
        v |= 0xFF000000u;
    *argb = v;
    return true;
}

bool parseSize(const QString &value, int *width, int *height)
{
    const QStringList parts = value.split(',');
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    *width = parts.at(0).trimmed().toInt(&okW);
    *height = parts.at(1).trimmed().toInt(&okH);
    return okW && okH;
}

bool parseBool(const QString &value)
{
    return value.trimmed().compare("true", Qt::CaseInsensitive) == 0;
}

QString badValue(const QString &name, const QString &value)
{
    return QStringLiteral("bad value \"%1\" of %2").arg(value, name);
}

} // namespace skinvalue

bool SkinImage::parse(const QString &value, SkinImage *image, QString *error)
{
    *image = SkinImage();
    if (!value.contains('=')) {
        image->file = value.trimmed();
        return true;
    }
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*'([^']*)'"));
    int consumed = 0;
    auto it = pair.globalMatch(value);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!value.mid(consumed, m.capturedStart() - consumed).trimmed().isEmpty())
            break;
        consumed = m.capturedEnd();
        const QString key = m.captured(1);
        const QString v = m.captured(2);
        if (key == QLatin1String("file")) {
            image->file = v;
        } else if (key == QLatin1String("source") || key == QLatin1String("dest")) {
            QRect r;
            if (!skinvalue::parseRect(v, &r)) {
                *error = QStringLiteral("bad %1 rectangle \"%2\"").arg(key, v);
                return false;
            }
            (key == QLatin1String("source") ? image->source : image->dest) = r;
        }
    }
    if (!value.mid(consumed).trimmed().isEmpty() || image->file.isEmpty()) {
        *error = QStringLiteral("bad image \"%1\"").arg(value);
        return false;
    }
    return true;
}

void SkinImage::draw(QPainter &painter, const QRect &controlRect, const SkinContext &context) const
{
    if (isNull())
        return;
    const QImage img = context.image(file);
    if (img.isNull())
        return;
    const QRect src = source.isNull() ? img.rect() : source;
    const QRect dst = dest.isNull() ? controlRect : dest.translated(controlRect.topLeft());
    painter.drawImage(dst, img, src);
}
