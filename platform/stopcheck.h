// The time limit and the cancel flag of one archive extraction.
//
// One object per thread; the flags it reads may be shared.
#pragma once

#include <atomic>
#include <chrono>

namespace platform {

class StopCheck
{
public:
    // Aborted: another thread of the same extraction failed on an earlier
    // entry than the one this thread works on.
    enum class Reason { None, TimedOut, Cancelled, Aborted };

    // `limit` zero: no time limit; `cancel` may be null. The clock starts now.
    StopCheck(std::chrono::milliseconds limit, const std::atomic_bool *cancel)
        : m_cancel(cancel), m_limit(limit), m_start(std::chrono::steady_clock::now())
    {
    }

    // The same limit, clock and cancel flag for one thread of an extraction,
    // which also stops once `firstFailure` (the lowest entry number any
    // thread failed on) is below the entry set with setEntry().
    StopCheck forThread(const std::atomic_int *firstFailure) const
    {
        StopCheck copy = *this;
        copy.m_firstFailure = firstFailure;
        return copy;
    }
    void setEntry(int index) { m_entry = index; }

    // Whether the extraction must stop now, and why.
    Reason due() const
    {
        if (m_cancel && m_cancel->load())
            return Reason::Cancelled;
        if (m_limit.count() > 0 && std::chrono::steady_clock::now() - m_start >= m_limit)
            return Reason::TimedOut;
        if (m_firstFailure && m_firstFailure->load() < m_entry)
            return Reason::Aborted;
        return Reason::None;
    }

    std::chrono::milliseconds limit() const { return m_limit; }

private:
    const std::atomic_bool *m_cancel;
    const std::atomic_int *m_firstFailure = nullptr;
    int m_entry = 0;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace platform
