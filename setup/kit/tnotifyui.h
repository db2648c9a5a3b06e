#pragma once
// One notification of a skinned window: its type ("windowinit", "click") and
// the control that sent it.

#include <QString>

class CControlUI;

struct TNotifyUI
{
    QString sType;
    CControlUI *pSender = nullptr;
};
