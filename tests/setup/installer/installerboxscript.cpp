#include "installerboxscript.h"

#include <gtest/gtest.h>

namespace {

// Fails the running test on any box nobody scripted.
class StrictBoxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CMessageBoxFrameWnd::setAnswerer([](const CMessageBoxFrameWnd::Request &request) {
            ADD_FAILURE() << "unexpected installer box: \"" << request.text.toStdString() << "\"";
            return 0;
        });
    }
};

const auto *const g_strictBoxes = ::testing::AddGlobalTestEnvironment(new StrictBoxEnvironment);

} // namespace

InstallerBoxScript::InstallerBoxScript(std::vector<Step> steps) : m_steps(std::move(steps))
{
    m_previous = CMessageBoxFrameWnd::setAnswerer(
        [this](const CMessageBoxFrameWnd::Request &request) { return answer(request); });
}

InstallerBoxScript::~InstallerBoxScript()
{
    CMessageBoxFrameWnd::setAnswerer(std::move(m_previous));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_next; i < m_steps.size(); ++i)
        ADD_FAILURE() << "installer box never shown: \"" << m_steps[i].text.toStdString() << "\"";
}

std::vector<QString> InstallerBoxScript::shown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

int InstallerBoxScript::answer(const CMessageBoxFrameWnd::Request &request)
{
    Step step;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shown.push_back(request.text);
        if (m_next >= m_steps.size()) {
            ADD_FAILURE() << "unexpected installer box: \"" << request.text.toStdString() << "\"";
            return 0;
        }
        step = m_steps[m_next++];
    }
    EXPECT_EQ(request.text.toStdString(), step.text.toStdString()) << "installer box out of script";
    EXPECT_EQ(request.font, step.font) << request.text.toStdString();
    EXPECT_EQ(request.showCancel, step.showCancel) << request.text.toStdString();
    if (step.answer == 2 && !request.showCancel)
        ADD_FAILURE() << "installer box \"" << request.text.toStdString() << "\" has no cancel button";
    if (step.whileOpen)
        step.whileOpen();
    return step.answer;
}
