// A scripted answerer for folder and file choosers, for the length of one
// scope: each chooser shown must be of the next step's kind and caption, and
// gets the step's path (empty = cancelled). A chooser out of script or a step
// never reached fails the current test. The answerer installed before is
// restored when the script ends.
#pragma once

#include "platform/messagebox.h"

#include <QString>

#include <mutex>
#include <vector>

class ChooserScript
{
public:
    struct Step {
        platform::ChooserRequest::Kind kind;
        QString caption;
        QString answer;
    };

    explicit ChooserScript(std::vector<Step> steps);
    ~ChooserScript();
    ChooserScript(const ChooserScript &) = delete;
    ChooserScript &operator=(const ChooserScript &) = delete;

    // Every chooser shown so far, in order (parent pointers may dangle).
    std::vector<platform::ChooserRequest> shown() const;

private:
    QString answer(const platform::ChooserRequest &request);

    mutable std::mutex m_mutex;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::vector<platform::ChooserRequest> m_shown;
    platform::ChooserAnswerer m_previous;
};
