// A scripted answerer for message boxes, for the length of one scope.
//
//   MessageBoxScript script({{"提示", "请先设置下文件保存路径!", QMessageBox::Yes}});
//   window.clickedRefreshBtn();
//
// Each box shown must match the next step's title and text; the step's answer
// is returned (MessageBoxScript::Close answers as if the box were closed with
// its close box). A box out of script, an answer the box does not offer, or a
// step never reached fails the current test. The answerer installed before is
// restored when the script ends.
#pragma once

#include "platform/messagebox.h"

#include <QString>

#include <mutex>
#include <vector>

class MessageBoxScript
{
public:
    // An answer meaning "closed with the close box".
    static constexpr QMessageBox::StandardButton Close = QMessageBox::NoButton;

    struct Step {
        QString title;
        QString text;
        QMessageBox::StandardButton answer;
    };

    explicit MessageBoxScript(std::vector<Step> steps);
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript &) = delete;
    MessageBoxScript &operator=(const MessageBoxScript &) = delete;

    // Every box shown so far, in order (parent pointers may dangle).
    std::vector<platform::MessageBoxRequest> shown() const;

    // Steps not reached yet.
    size_t remaining() const;

private:
    QMessageBox::StandardButton answer(const platform::MessageBoxRequest &request);

    mutable std::mutex m_mutex;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::vector<platform::MessageBoxRequest> m_shown;
    platform::MessageBoxAnswerer m_previous;
};
