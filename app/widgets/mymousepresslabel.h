// A label that turns a left-button press into a signal (the title bar's
// avatar and user name).
#pragma once

#include <QLabel>

class MyMousePressLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MyMousePressLabel(QWidget *parent = nullptr);

signals:
    // A left-button press on the label. The press is consumed: the label's
    // base class never sees it.
    void mouseButtonLeftPress();

protected:
    bool event(QEvent *e) override;
};
