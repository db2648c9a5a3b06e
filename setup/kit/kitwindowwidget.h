#pragma once
// The Qt window of a CWindowWnd: frameless, it turns the window manager's
// close into a queued WM_SYSCOMMAND/SC_CLOSE, lets the window be dragged by
// its caption strip and reports size changes.

#include <QPoint>
#include <QWidget>

class CWindowWnd;

class KitWindowWidget : public QWidget
{
    Q_OBJECT
public:
    KitWindowWidget(CWindowWnd *window, QWidget *parent);

    // Lets the next close event through (the window itself is closing).
    void allowClose() { m_closing = true; }
    // The kit window this widget shows.
    CWindowWnd *kitWindow() const { return m_window; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CWindowWnd *m_window;
    bool m_closing = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
