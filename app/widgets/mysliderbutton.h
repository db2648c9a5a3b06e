// A push button that shows a slider's value as an offset from 100.
#pragma once

#include <QPushButton>

class QSlider;

class MySliderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MySliderButton(QWidget *parent = nullptr);

public slots:
    // The button's text becomes num - 100 (the slider itself is not used).
    void onSliderValueChanged(QSlider *slider, int num);
};
