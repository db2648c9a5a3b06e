#include "common/dialogdrag.h"

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

void dragMousePress(bool &pressed, QPoint &pressPos, const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed = true;
    pressPos = event->pos();
}

void dragMouseMove(QWidget *dialog, bool pressed, const QPoint &pressPos, const QMouseEvent *event)
{
    if (pressed)
        dialog->move(dialog->pos() + (event->pos() - pressPos));
}

void dragMouseRelease(bool &pressed, const QMouseEvent *)
{
    pressed = false;
}
