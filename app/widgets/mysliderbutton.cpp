#include "mysliderbutton.h"

MySliderButton::MySliderButton(QWidget *parent)
    : QPushButton(parent)
{
}

void MySliderButton::onSliderValueChanged(QSlider *, int num)
{
    setText(QStringLiteral("%1").arg(num - 100));
}
