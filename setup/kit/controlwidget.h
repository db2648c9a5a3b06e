#pragma once
// The Qt widget that shows one CControlUI: it paints through the control and
// hands it the mouse. Mouse presses on a control that takes no clicks are
// passed on to the parent, so dragging the window by its caption works over
// labels and backgrounds.

#include <QWidget>

class CControlUI;

class ControlWidget : public QWidget
{
    Q_OBJECT
public:
    ControlWidget(CControlUI *control, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    CControlUI *m_control;
};
