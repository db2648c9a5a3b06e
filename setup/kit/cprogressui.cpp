#include "setup/kit/cprogressui.h"

#include "setup/kit/skincontext.h"

#include <QPainter>

#include <algorithm>

QString CProgressUI::GetClass() const
{
    return QStringLiteral("Progress");
}

void CProgressUI::SetMinValue(int value)
{
    m_min = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value)
{
    m_max = value;
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    m_value = value;
    Invalidate();
}

bool CProgressUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    if (name == QLatin1String("foreimage"))
        return SkinImage::parse(value, &m_foreImage, error);
    int *target = name == QLatin1String("min")     ? &m_min
                  : name == QLatin1String("max")   ? &m_max
                  : name == QLatin1String("value") ? &m_value
                                                   : nullptr;
    if (!target)
        return CLabelUI::SetAttribute(name, value, error);
    bool ok = false;
    *target = value.trimmed().toInt(&ok);
    if (!ok)
        *error = skinvalue::badValue(name, value);
    return ok;
}

QList<SkinImage> CProgressUI::GetImages() const
{
    return CLabelUI::GetImages() << m_foreImage;
}

int CProgressUI::FilledWidth(int width) const
{
    if (m_max <= m_min)
        return 0;
    const qint64 done = std::clamp(m_value, m_min, m_max) - m_min;
    return static_cast<int>(done * width / (m_max - m_min));
}

void CProgressUI::DoPaint(QPainter &painter, const QRect &rect)
{
    CControlUI::DoPaint(painter, rect);
    const int filled = FilledWidth(rect.width());
    if (filled > 0) {
        painter.save();
        painter.setClipRect(QRect(rect.topLeft(), QSize(filled, rect.height())));
        m_foreImage.draw(painter, rect, *m_context);
        painter.restore();
    }
    PaintText(painter, rect);
}
