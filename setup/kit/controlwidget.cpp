#include "setup/kit/controlwidget.h"

#include "setup/kit/ccontrolui.h"

#include <QMouseEvent>
#include <QPainter>

ControlWidget::ControlWidget(CControlUI *control, QWidget *parent) : QWidget(parent), m_control(control)
{
    setAttribute(Qt::WA_Hover, control->IsClickable());
}

void ControlWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_control->DoPaint(painter, rect());
}

void ControlWidget::enterEvent(QEvent *)
{
    m_control->DoMouseState(CControlUI::MouseEnter);
}

void ControlWidget::leaveEvent(QEvent *)
{
    m_control->DoMouseState(CControlUI::MouseLeave);
}

void ControlWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_control->IsClickable() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_control->DoMouseState(CControlUI::MousePress);
}

void ControlWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_control->IsClickable())
        event->ignore();
}

void ControlWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_control->IsClickable() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The control may be gone once the click is handled (a handler can close
    // the window): nothing touches it afterwards.
    m_control->DoMouseState(rect().contains(event->pos()) ? CControlUI::MouseReleaseInside
                                                          : CControlUI::MouseReleaseOutside);
}
