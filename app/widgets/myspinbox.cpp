#include "myspinbox.h"

MySpinBox::MySpinBox(QWidget *parent)
    : QSpinBox(parent)
{
}

MySpinBox::~MySpinBox() = default;

void MySpinBox::onSpinBoxValueChanged(int count)
{
    emit spinBoxValueChanged(this, count);
}
