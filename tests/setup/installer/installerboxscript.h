// A scripted answerer for the installer's own message box, for the length of
// one scope: each box must show the next step's text, font and buttons and
// gets the step's answer (1 confirm, 2 cancel, 0 closed). A box out of
// script, an answer the box cannot give or a step never reached fails the
// current test. Outside a script a strict answerer fails the test on any box
// (installed for every test of the programs that link this file).
#pragma once

#include "setup/installer/cmessageboxframewnd.h"

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

class InstallerBoxScript
{
public:
    struct Step
    {
        QString text;
        int font;
        bool showCancel;
        int answer;
        // Runs while the box is "open", before it answers (may be empty).
        std::function<void()> whileOpen = {};
    };

    explicit InstallerBoxScript(std::vector<Step> steps);
    ~InstallerBoxScript();
    InstallerBoxScript(const InstallerBoxScript &) = delete;
    InstallerBoxScript &operator=(const InstallerBoxScript &) = delete;

    // The texts of every box shown so far, in order.
    std::vector<QString> shown() const;

private:
    int answer(const CMessageBoxFrameWnd::Request &request);

    mutable std::mutex m_mutex;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::vector<QString> m_shown;
    CMessageBoxFrameWnd::Answerer m_previous;
};
