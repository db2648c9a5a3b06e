// The time limit and the cancel flag of one archive extraction.
//
// due() may be called from several threads at once.
#pragma once

#include <atomic>
#include <chrono>

namespace platform {

class StopCheck
{
public:
    // Aborted: another thread of the same extraction failed.
    enum class Reason { None, TimedOut, Cancelled, Aborted };

    // `limit` zero: no time limit; `cancel` may be null. The clock starts now.
    StopCheck(std::chrono::milliseconds limit, const std::atomic_bool *cancel)
        : m_cancel(cancel), m_limit(limit), m_start(std::chrono::steady_clock::now())
    {
    }

    // The same limit, clock and cancel flag, and also stopping once `abort`
    // is set; for the threads of one extraction.
    StopCheck withAbort(const std::atomic_bool *abort) const
    {
        StopCheck copy = *this;
        copy.m_abort = abort;
        return copy;
    }

    // Whether the extraction must stop now, and why.
    Reason due() const
    {
        if (m_cancel && m_cancel->load())
            return Reason::Cancelled;
        if (m_limit.count() > 0 && std::chrono::steady_clock::now() - m_start >= m_limit)
            return Reason::TimedOut;
        if (m_abort && m_abort->load())
            return Reason::Aborted;
        return Reason::None;
    }

    std::chrono::milliseconds limit() const { return m_limit; }

private:
    const std::atomic_bool *m_cancel;
    const std::atomic_bool *m_abort = nullptr;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace platform
