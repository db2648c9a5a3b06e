// Dragging a frameless dialog by any point of its surface.
//
// The download, settings and contact dialogs each declare two members,
//     bool m_pressed = false;  // the left button went down and is still down
//     QPoint m_pressPos;       // where it went down, in dialog coordinates
// and forward their three mouse handlers here:
//     void mousePressEvent(QMouseEvent *e) override { dragMousePress(m_pressed, m_pressPos, e); }
//     void mouseMoveEvent(QMouseEvent *e) override { dragMouseMove(this, m_pressed, m_pressPos, e); }
//     void mouseReleaseEvent(QMouseEvent *e) override { dragMouseRelease(m_pressed, e); }
// The base class handlers are not called. Presses on children that ignore the
// mouse (labels, frames, progress bars) reach the dialog, so they drag it too;
// buttons take their own presses.
//
// GUI thread only, like every widget call.
#pragma once

class QMouseEvent;
class QPoint;
class QWidget;

// Left button: starts a drag at the event's position. Other buttons change
// nothing.
void dragMousePress(bool &pressed, QPoint &pressPos, const QMouseEvent *event);

// While a drag runs, moves `dialog` so that the point grabbed stays under the
// pointer: its position becomes its position plus (event position - pressPos).
void dragMouseMove(QWidget *dialog, bool pressed, const QPoint &pressPos, const QMouseEvent *event);

// Any button: ends the drag.
void dragMouseRelease(bool &pressed, const QMouseEvent *event);
