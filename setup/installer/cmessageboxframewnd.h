#pragma once
// The installer's own message box: a 460 x 240 skinned window with one line
// of text (two when it is too long for one), a confirm button ("确认"), an optional cancel button ("取消") and
// a close button. It answers 1 for confirm, 2 for cancel and 0 when it was
// closed by its close button; any click closes it.
//
// CInstallationFrameWnd::ShowMessageBox creates, runs and reads it; nothing
// else should. GUI thread only.
//
// Tests never wait on it: an answerer installed with setAnswerer takes its
// place (see CInstallationFrameWnd::ShowMessageBox) and gives the answer.

#include "setup/kit/windowimplbase.h"

#include <QString>

#include <functional>

class CButtonUI;
class CLabelUI;

class CMessageBoxFrameWnd : public WindowImplBase
{
public:
    // What a box is asked to show.
    struct Request
    {
        QString text;
        int font = 3;
        bool showCancel = false;
    };
    // Gives the answer in place of the box: 1, 2 or 0 as the box would.
    using Answerer = std::function<int(const Request &)>;

    // Installs `answerer` (an empty one restores the real box) and returns
    // the one installed before. Any thread.
    static Answerer setAnswerer(Answerer answerer);
    // The answerer installed now (empty: the real box).
    static Answerer currentAnswerer();

    QString GetWindowClassName() const override;
    void InitWindow() override;
    QString GetSkinFolder() const override;
    QString GetSkinFile() const override;
    int GetResourceType() const override;
    QString GetZipFileName() const override;
    int GetResourceID() const override;
    void Notify(TNotifyUI &msg) override;

    // Shows `text` in the skin's font `font`. A text too wide for the one
    // line of errr_text wraps: the label then grows by a line above and one
    // below, so the text stays centred between the title band and the
    // buttons.
    void SetMessage(const QString &text, int font);

    // Bound in InitWindow.
    CLabelUI *m_errrText = nullptr;
    CButtonUI *m_msgDown = nullptr;
    CButtonUI *m_msgCancel = nullptr;
    // 1 confirm, 2 cancel, 0 closed otherwise.
    int m_result = 0;
};
