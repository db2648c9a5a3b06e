#pragma once
// Sees a window's queued messages (posted messages, timers, the window
// manager's close) before the window handles them. Setting `bHandled` ends
// their handling; the return value is then the message's result.

#include "setup/kit/windowmessages.h"

class IMessageFilterUI
{
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) = 0;
};
