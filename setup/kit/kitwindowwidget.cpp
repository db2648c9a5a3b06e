#include "setup/kit/kitwindowwidget.h"

#include "setup/kit/cwindowwnd.h"

#include <QCloseEvent>
#include <QMouseEvent>

KitWindowWidget::KitWindowWidget(CWindowWnd *window, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_window(window)
{
}

void KitWindowWidget::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    m_window->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void KitWindowWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_window->OnResize();
}

void KitWindowWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_window->InCaption(event->pos())) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    event->ignore();
}

void KitWindowWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
}

void KitWindowWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}
