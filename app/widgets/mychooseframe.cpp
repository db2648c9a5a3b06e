#include "mychooseframe.h"

MyChooseFrame::MyChooseFrame(QWidget *parent)
    : QFrame(parent)
    , m_closedWidget(new QWidget(this))
    , m_openWidget(new QWidget(this))
{
}

void MyChooseFrame::clickedOpenBtn()
{
    m_openWidget->show();
    m_closedWidget->hide();
    setStyleSheet(QStringLiteral("QFrame{background-color: #333333; border-style:solid;border-color:#333333;"
                                 "border-width:1px;border-radius:2px;}"));
}

void MyChooseFrame::clickedCloseBtn()
{
    m_openWidget->hide();
    m_closedWidget->show();
    setStyleSheet(QStringLiteral("QFrame{background-color: #FF7316; border-style:solid;border-color:#FF7316;"
                                 "border-width:1px;border-radius:2px; }"));
}

bool MyChooseFrame::getState()
{
    return m_closedWidget->isVisible();
}
