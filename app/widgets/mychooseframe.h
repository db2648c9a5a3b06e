// A frame that switches between a closed and an open face.
#pragma once

#include <QFrame>

class MyChooseFrame : public QFrame
{
    Q_OBJECT
public:
    explicit MyChooseFrame(QWidget *parent = nullptr);

public slots:
    // Shows the open face on a dark ground.
    void clickedOpenBtn();
    // Shows the closed face on an orange ground.
    void clickedCloseBtn();
    // True while the closed face is visible.
    bool getState();

private:
    QWidget *m_closedWidget; // children, owned by the frame
    QWidget *m_openWidget;
};
