// A spin box that re-emits a value change together with itself.
#pragma once

#include <QSpinBox>

class MySpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit MySpinBox(QWidget *parent = nullptr);
    ~MySpinBox() override;

signals:
    void spinBoxValueChanged(QSpinBox *spinBox, int count);

public slots:
    // Emits spinBoxValueChanged(this, count).
    void onSpinBoxValueChanged(int count);
};
