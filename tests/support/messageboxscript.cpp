#include "support/messageboxscript.h"

#include <gtest/gtest.h>

MessageBoxScript::MessageBoxScript(std::vector<Step> steps)
    : m_steps(std::move(steps))
{
    m_previous = platform::setMessageBoxAnswerer(
        [this](const platform::MessageBoxRequest &request) { return answer(request); });
}

MessageBoxScript::~MessageBoxScript()
{
    platform::setMessageBoxAnswerer(std::move(m_previous));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_next; i < m_steps.size(); ++i)
        ADD_FAILURE() << "message box never shown: title \"" << m_steps[i].title.toStdString() << "\", text \""
                      << m_steps[i].text.toStdString() << "\"";
}

std::vector<platform::MessageBoxRequest> MessageBoxScript::shown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

size_t MessageBoxScript::remaining() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_steps.size() - m_next;
}

QMessageBox::StandardButton MessageBoxScript::answer(const platform::MessageBoxRequest &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    const QMessageBox::StandardButton closed = platform::closedResult(request.buttons);
    if (m_next >= m_steps.size()) {
        ADD_FAILURE() << "unexpected message box: title \"" << request.title.toStdString() << "\", text \""
                      << request.text.toStdString() << "\"";
        return closed;
    }
    const Step &step = m_steps[m_next++];
    if (step.title != request.title || step.text != request.text) {
        ADD_FAILURE() << "message box out of script: got title \"" << request.title.toStdString()
                      << "\", text \"" << request.text.toStdString() << "\"; expected title \""
                      << step.title.toStdString() << "\", text \"" << step.text.toStdString() << "\"";
    }
    if (step.answer == Close) {
        if (closed == QMessageBox::NoButton)
            ADD_FAILURE() << "message box \"" << request.text.toStdString() << "\" cannot be closed without a button";
        return closed;
    }
    if (!request.buttons.testFlag(step.answer))
        ADD_FAILURE() << "message box \"" << request.text.toStdString() << "\" does not offer the scripted answer "
                      << int(step.answer);
    return step.answer;
}
