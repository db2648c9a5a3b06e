#include "setup/kit/cbuttonui.h"

#include "setup/kit/skincontext.h"

#include <QPainter>

QString CButtonUI::GetClass() const
{
    return QStringLiteral("Button");
}

bool CButtonUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    SkinImage *image = name == QLatin1String("normalimage") ? &m_normalImage
                       : name == QLatin1String("hotimage")  ? &m_hotImage
                       : name == QLatin1String("pushedimage") ? &m_pushedImage
                                                              : nullptr;
    if (image)
        return SkinImage::parse(value, image, error);
    quint32 *color = name == QLatin1String("hotbkcolor")        ? &m_hotBkColor
                     : name == QLatin1String("pushedbkcolor")   ? &m_pushedBkColor
                     : name == QLatin1String("selectedbkcolor") ? &m_selectedBkColor
                                                                : nullptr;
    if (color) {
        if (!skinvalue::parseColor(value, color)) {
            *error = skinvalue::badValue(name, value);
            return false;
        }
        return true;
    }
    return CLabelUI::SetAttribute(name, value, error);
}

QList<SkinImage> CButtonUI::GetImages() const
{
    return CLabelUI::GetImages() << m_normalImage << m_hotImage << m_pushedImage;
}

const SkinImage &CButtonUI::StateImage() const
{
    if (m_pushed && !m_pushedImage.isNull())
        return m_pushedImage;
    if ((m_hot || m_pushed) && !m_hotImage.isNull())
        return m_hotImage;
    return m_normalImage;
}

void CButtonUI::DoPaint(QPainter &painter, const QRect &rect)
{
    CControlUI::DoPaint(painter, rect);
    const quint32 stateColor = m_pushed && m_pushedBkColor           ? m_pushedBkColor
                               : (m_hot || m_pushed) && m_hotBkColor ? m_hotBkColor
                               : IsSelected() && m_selectedBkColor    ? m_selectedBkColor
                                                                      : 0;
    if (stateColor >> 24)
        painter.fillRect(rect, QColor::fromRgba(stateColor));
    StateImage().draw(painter, rect, *m_context);
    PaintText(painter, rect);
}

void CButtonUI::DoMouseState(MouseState state)
{
    switch (state) {
    case MouseEnter:
        m_hot = true;
        break;
    case MouseLeave:
        m_hot = false;
        break;
    case MousePress:
        m_pushed = true;
        break;
    case MouseReleaseOutside:
        m_pushed = false;
        break;
    case MouseReleaseInside:
        m_pushed = false;
        Invalidate();
        OnClicked();
        // Last: a handler may close the window and delete this control.
        m_context->notify(QStringLiteral("click"), this);
        return;
    }
    Invalidate();
}
