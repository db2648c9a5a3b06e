#pragma once
// A skinned window for the kit's tests: it records what reaches it and lets
// each test hook into InitWindow, Notify, MessageHandler and HandleMessage.

#include "setup/kit/ccontrolui.h"
#include "setup/kit/windowimplbase.h"

#include <QThread>

#include <functional>
#include <vector>

class TestWindow : public WindowImplBase
{
public:
    static constexpr UINT kTestMessage = WM_USER + 110;

    QString skinFile = QStringLiteral("test.xml");
    int resourceId = 900;

    std::function<void(TestWindow &)> onInit;
    std::function<void(TestWindow &, TNotifyUI &)> onNotify;
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool &)> onFilter;

    int initCalls = 0;
    bool controlsFoundInInit = false;
    std::vector<QString> notifications; // "type:sender name"
    std::vector<UINT> filtered;          // messages seen by MessageHandler
    struct Handled { UINT msg; WPARAM wParam; QThread *thread; };
    std::vector<Handled> handled;        // kTestMessage seen by HandleMessage

    QString GetWindowClassName() const override { return QStringLiteral("TestMainWnd"); }
    QString GetSkinFile() const override { return skinFile; }
    int GetResourceID() const override { return resourceId; }

    void InitWindow() override
    {
        ++initCalls;
        controlsFoundInInit = FindControl(QStringLiteral("closebtn")) != nullptr;
        if (onInit)
            onInit(*this);
    }

    void Notify(TNotifyUI &msg) override
    {
        notifications.push_back(msg.sType + ':' + (msg.pSender ? msg.pSender->GetName() : QString()));
        if (onNotify)
            onNotify(*this, msg);
        WindowImplBase::Notify(msg);
    }

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) override
    {
        filtered.push_back(uMsg);
        if (onFilter)
            return onFilter(uMsg, wParam, lParam, bHandled);
        return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
    }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == kTestMessage) {
            handled.push_back({uMsg, wParam, QThread::currentThread()});
            return static_cast<LRESULT>(wParam) * 2;
        }
        return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    }

    template <typename T> T *find(const char *name) const
    {
        return dynamic_cast<T *>(FindControl(QString::fromUtf8(name)));
    }
};
