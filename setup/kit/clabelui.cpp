#include "setup/kit/clabelui.h"

#include "setup/kit/skincontext.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

QString CLabelUI::GetClass() const
{
    return QStringLiteral("Label");
}

void CLabelUI::SetFont(int index)
{
    m_font = index;
    TextStyleChanged();
    Invalidate();
}

void CLabelUI::SetTextColor(quint32 argb)
{
    m_textColor = argb;
    TextStyleChanged();
    Invalidate();
}

bool CLabelUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    if (name == QLatin1String("textcolor")) {
        quint32 argb = 0;
        if (!skinvalue::parseColor(value, &argb)) {
            *error = skinvalue::badValue(name, value);
            return false;
        }
        SetTextColor(argb);
        return true;
    }
    if (name == QLatin1String("font")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        if (!ok) {
            *error = skinvalue::badValue(name, value);
            return false;
        }
        SetFont(index);
        return true;
    }
    if (name == QLatin1String("align")) {
        const QString v = value.trimmed();
        if (v == QLatin1String("left"))
            m_align = Qt::AlignLeft;
        else if (v == QLatin1String("center"))
            m_align = Qt::AlignHCenter;
        else if (v == QLatin1String("right"))
            m_align = Qt::AlignRight;
        else {
            *error = skinvalue::badValue(name, value);
            return false;
        }
        m_alignSet = true;
        return true;
    }
    return CControlUI::SetAttribute(name, value, error);
}

QFont CLabelUI::CurrentFont() const
{
    return m_context ? m_context->font(m_font) : QFont();
}

int CLabelUI::TextFlags() const
{
    return int(m_alignSet ? m_align : DefaultAlignment()) | Qt::AlignVCenter
         | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

bool CLabelUI::TextFitsOneLine() const
{
    return QFontMetrics(CurrentFont()).horizontalAdvance(GetText()) <= GetPos().width();
}

void CLabelUI::SetWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    Invalidate();
}

void CLabelUI::PaintText(QPainter &painter, const QRect &rect)
{
    const QString text = GetText();
    if (text.isEmpty())
        return;
    painter.setFont(CurrentFont());
    painter.setPen(QColor::fromRgba(m_textColor));
    painter.drawText(rect, TextFlags(), text);
}

void CLabelUI::DoPaint(QPainter &painter, const QRect &rect)
{
    CControlUI::DoPaint(painter, rect);
    PaintText(painter, rect);
}
