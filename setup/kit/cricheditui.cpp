#include "setup/kit/cricheditui.h"

#include "setup/kit/texteditstyle.h"

#include <QScrollBar>
#include <QTextEdit>

QString CRichEditUI::GetClass() const
{
    return QStringLiteral("RichEdit");
}

QString CRichEditUI::GetText() const
{
    return m_edit ? m_edit->toPlainText() : m_givenText;
}

void CRichEditUI::SetText(const QString &text)
{
    m_givenText = text;
    ApplyText();
}

void CRichEditUI::ApplyText()
{
    if (!m_edit)
        return;
    if (m_rich)
        m_edit->setHtml(m_givenText);
    else
        m_edit->setPlainText(m_givenText);
}

void CRichEditUI::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    ApplyOptions();
}

bool CRichEditUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    bool *flag = name == QLatin1String("readonly")      ? &m_readOnly
                 : name == QLatin1String("rich")        ? &m_rich
                 : name == QLatin1String("vscrollbar")  ? &m_vScrollBar
                 : name == QLatin1String("hscrollbar")  ? &m_hScrollBar
                 : name == QLatin1String("autovscroll") ? &m_autoVScroll
                                                        : nullptr;
    if (!flag)
        return CLabelUI::SetAttribute(name, value, error);
    const bool wasRich = m_rich;
    *flag = skinvalue::parseBool(value);
    ApplyOptions();
    // The skin may give the text before saying how to read it.
    if (m_rich != wasRich)
        ApplyText();
    return true;
}

QWidget *CRichEditUI::CreateWidget(QWidget *parent)
{
    QWidget *frame = CLabelUI::CreateWidget(parent);
    m_edit = new QTextEdit(frame);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->viewport()->setAutoFillBackground(false);
    ApplyOptions();
    TextStyleChanged();
    ApplyText();
    return frame;
}

void CRichEditUI::ApplyOptions()
{
    if (!m_edit)
        return;
    m_edit->setReadOnly(m_readOnly);
    m_edit->setAcceptRichText(m_rich);
    m_edit->setVerticalScrollBarPolicy(m_vScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(m_hScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Without a horizontal bar long lines wrap; with one they run on.
    m_edit->setLineWrapMode(m_hScrollBar ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

void CRichEditUI::TextStyleChanged()
{
    if (!m_edit)
        return;
    applyTextEditStyle(m_edit, CurrentFont(), GetTextColor());
    applyTextEditStyle(m_edit->viewport(), CurrentFont(), GetTextColor());
    // Thin bars in the text's colour over the control's own background, in
    // place of the platform's bars, which ignore the skin's colours.
    const QColor ink = QColor::fromRgba(GetTextColor());
    const QString rgb = QStringLiteral("%1,%2,%3").arg(ink.red()).arg(ink.green()).arg(ink.blue());
    const QString sheet =
        QStringLiteral("QScrollBar { background: transparent; width: 10px; height: 10px; margin: 2px; }"
                       "QScrollBar::handle { background: rgba(%1,90); border-radius: 3px;"
                       " min-height: 24px; min-width: 24px; }"
                       "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(%1,160); }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(rgb);
    m_edit->verticalScrollBar()->setStyleSheet(sheet);
    m_edit->horizontalScrollBar()->setStyleSheet(sheet);
}

void CRichEditUI::SetPos(const QRect &rect)
{
    CLabelUI::SetPos(rect);
    if (m_edit)
        m_edit->setGeometry(QRect(QPoint(0, 0), rect.size()));
}

void CRichEditUI::DoPaint(QPainter &painter, const QRect &rect)
{
    // Background only: the text box itself shows the text.
    CControlUI::DoPaint(painter, rect);
}
