#include "setup/kit/ceditui.h"

#include "setup/kit/controlwidget.h"
#include "setup/kit/texteditstyle.h"

#include <QLineEdit>
#include <QPainter>

QString CEditUI::GetClass() const
{
    return QStringLiteral("Edit");
}

QString CEditUI::GetText() const
{
    return m_edit ? m_edit->text() : m_pendingText;
}

void CEditUI::SetText(const QString &text)
{
    if (m_edit)
        m_edit->setText(text);
    else
        m_pendingText = text;
}

void CEditUI::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_edit)
        m_edit->setReadOnly(readOnly);
}

bool CEditUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    if (name == QLatin1String("readonly")) {
        SetReadOnly(skinvalue::parseBool(value));
        return true;
    }
    if (name == QLatin1String("bordercolor")) {
        if (skinvalue::parseColor(value, &m_borderColor))
            return true;
    } else if (name == QLatin1String("bordersize")) {
        bool ok = false;
        m_borderSize = value.trimmed().toInt(&ok);
        if (ok && m_borderSize >= 0)
            return true;
    } else {
        return CLabelUI::SetAttribute(name, value, error);
    }
    *error = skinvalue::badValue(name, value);
    return false;
}

QWidget *CEditUI::CreateWidget(QWidget *parent)
{
    QWidget *frame = CLabelUI::CreateWidget(parent);
    m_edit = new QLineEdit(frame);
    m_edit->setFrame(false);
    m_edit->setReadOnly(m_readOnly);
    m_edit->setText(m_pendingText);
    TextStyleChanged();
    return frame;
}

void CEditUI::TextStyleChanged()
{
    if (m_edit)
        applyTextEditStyle(m_edit, CurrentFont(), GetTextColor());
}

void CEditUI::SetPos(const QRect &rect)
{
    CLabelUI::SetPos(rect);
    if (m_edit)
        m_edit->setGeometry(QRect(QPoint(0, 0), rect.size()).adjusted(m_borderSize + 2, m_borderSize,
                                                                      -m_borderSize - 2, -m_borderSize));
}

void CEditUI::DoPaint(QPainter &painter, const QRect &rect)
{
    CControlUI::DoPaint(painter, rect);
    if (m_borderSize > 0 && (m_borderColor >> 24)) {
        QPen pen(QColor::fromRgba(m_borderColor), m_borderSize);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        const qreal half = m_borderSize / 2.0;
        painter.drawRect(QRectF(rect).adjusted(half, half, -half, -half));
    }
}
