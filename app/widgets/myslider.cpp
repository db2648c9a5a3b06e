#include "myslider.h"

#include "platform/messagebox.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

MySlider::MySlider(QWidget *parent)
    : QSlider(parent)
{
}

int MySlider::valueAt(int x, int width, int minimum, int maximum)
{
    if (width <= 0)
        return minimum;
    return static_cast<int>(minimum + static_cast<double>(maximum - minimum) * x / width);
}

void MySlider::onSliderValueChanged(int count)
{
    emit sliderValueChanged(this, count);
}

bool MySlider::event(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress && !isEnabled()) {
        platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                                 QStringLiteral("要先选择上部效果，才能滑动！"), QMessageBox::Yes);
    }
    return QSlider::event(e);
}

void MySlider::jumpTo(int x)
{
    const int value = valueAt(x, width(), minimum(), maximum());
    if (value != sliderPosition())
        setValue(value);
}

void MySlider::mousePressEvent(QMouseEvent *e)
{
    jumpTo(e->pos().x());
    // QSlider starts a drag only for a press on its handle; anywhere else it
    // page-steps away from the value just set and keeps stepping while the
    // button is held. The whole-width mapping can leave the pointer a few
    // pixels beside the handle near the ends, so QSlider gets the press at
    // the nearest point of the handle.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (handle.isEmpty() || handle.contains(e->pos())) {
        QSlider::mousePressEvent(e);
        return;
    }
    const QPoint onHandle(qBound(handle.left(), e->pos().x(), handle.right()),
                          qBound(handle.top(), e->pos().y(), handle.bottom()));
    QMouseEvent moved(e->type(), onHandle, e->windowPos() + (onHandle - e->pos()),
                      e->screenPos() + (onHandle - e->pos()), e->button(), e->buttons(), e->modifiers(),
                      e->source());
    QSlider::mousePressEvent(&moved);
    e->setAccepted(moved.isAccepted());
}

void MySlider::mouseMoveEvent(QMouseEvent *e)
{
    jumpTo(e->pos().x());
    QSlider::mouseMoveEvent(e);
}
