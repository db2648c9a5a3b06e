#include "mymousepresslabel.h"

#include <QMouseEvent>

MyMousePressLabel::MyMousePressLabel(QWidget *parent)
    : QLabel(parent)
{
}

bool MyMousePressLabel::event(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        emit mouseButtonLeftPress();
        return true;
    }
    return QLabel::event(e);
}
