#include "support/chooserscript.h"

#include <gtest/gtest.h>

ChooserScript::ChooserScript(std::vector<Step> steps)
    : m_steps(std::move(steps))
{
    m_previous = platform::setChooserAnswerer(
        [this](const platform::ChooserRequest &request) { return answer(request); });
}

ChooserScript::~ChooserScript()
{
    platform::setChooserAnswerer(std::move(m_previous));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_next; i < m_steps.size(); ++i)
        ADD_FAILURE() << "chooser never shown: caption \"" << m_steps[i].caption.toStdString() << "\"";
}

std::vector<platform::ChooserRequest> ChooserScript::shown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

QString ChooserScript::answer(const platform::ChooserRequest &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    if (m_next >= m_steps.size()) {
        ADD_FAILURE() << "unexpected chooser: caption \"" << request.caption.toStdString() << "\"";
        return QString();
    }
    const Step &step = m_steps[m_next++];
    if (step.kind != request.kind || step.caption != request.caption)
        ADD_FAILURE() << "chooser out of script: got kind " << request.kind << ", caption \""
                      << request.caption.toStdString() << "\"; expected kind " << step.kind << ", caption \""
                      << step.caption.toStdString() << "\"";
    return step.answer;
}
