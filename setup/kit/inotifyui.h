#pragma once
// Receives the notifications of a skinned window, on the GUI thread.

struct TNotifyUI;

class INotifyUI
{
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI &msg) = 0;
};
