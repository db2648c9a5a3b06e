#include "mydrawlutbutton.h"

#include "app/resources/appresources.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

MyDrawLutButton::MyDrawLutButton(QWidget *parent)
    : QPushButton(parent)
{
    initAppResources();
    m_checkLabel = new QLabel(this);
    m_checkLabel->setGeometry(rect());
    m_checkLabel->setStyleSheet(QStringLiteral(
        "QLabel{background-image:url(:/RAVQT/Resources/lutCheck.png);background-color:transparent;border:none;}"));
    m_checkLabel->hide();
}

void MyDrawLutButton::setLutPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
}

void MyDrawLutButton::setLutText(const QString &text)
{
    m_text = text;
}

void MyDrawLutButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(QPoint(0, 0), m_pixmap.size()), m_pixmap);
    painter.drawText(QRect(0, 0, width(), height() - 5), Qt::AlignHCenter | Qt::AlignBottom, m_text);
    m_checkLabel->setVisible(isChecked());
}

void MyDrawLutButton::resizeEvent(QResizeEvent *event)
{
    // The base handler is deliberately not called: the button has no
    // layout-dependent state of its own besides the overlay.
    m_checkLabel->setGeometry(QRect(QPoint(0, 0), event->size()));
}
