// The time limit and the cancel flag of one archive extraction.
#pragma once

#include <atomic>
#include <chrono>

namespace platform {

class StopCheck
{
public:
    enum class Reason { None, TimedOut, Cancelled };

    // `limit` zero: no time limit; `cancel` may be null. The clock starts now.
    StopCheck(std::chrono::milliseconds limit, const std::atomic_bool *cancel)
        : m_cancel(cancel), m_limit(limit), m_start(std::chrono::steady_clock::now())
    {
    }

    // Whether the extraction must stop now, and why.
    Reason due() const
    {
        if (m_cancel && m_cancel->load())
            return Reason::Cancelled;
        if (m_limit.count() > 0 && std::chrono::steady_clock::now() - m_start >= m_limit)
            return Reason::TimedOut;
        return Reason::None;
    }

    std::chrono::milliseconds limit() const { return m_limit; }

private:
    const std::atomic_bool *m_cancel;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace platform
