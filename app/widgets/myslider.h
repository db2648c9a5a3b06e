// A slider that jumps to the point pressed and explains itself when it is
// pressed while disabled.
//
// A press or a drag maps the pointer's x over the whole width onto the range
// (the handle's size is not taken into account) and sets that value, which
// the slider clamps to its range; the event then goes on to QSlider. A press
// while disabled shows a message box (through the platform seam) and never
// changes the value.
#pragma once

#include <QSlider>

class MySlider : public QSlider
{
    Q_OBJECT
public:
    // Keeps QSlider's default orientation; the creator sets it.
    explicit MySlider(QWidget *parent = nullptr);

    // The value a press at `x` maps to, before the slider clamps it:
    // minimum + (maximum - minimum) * x / width, truncated toward zero.
    static int valueAt(int x, int width, int minimum, int maximum);

signals:
    void sliderValueChanged(QSlider *slider, int count);
    // Declared for callers that connect to it; the slider never emits it.
    void sliderDblClickResetImage(QSlider *slider);

public slots:
    // Emits sliderValueChanged(this, count).
    void onSliderValueChanged(int count);

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void jumpTo(int x);
};
