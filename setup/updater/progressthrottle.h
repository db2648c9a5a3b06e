#pragma once
// How often a download reports its percentage: at most once per 500 ms mark.
//
// After each chunk written, the downloader asks NextProgressReport with the
// time since the download started (from its clock) and the bytes received so
// far. Once the elapsed time has passed the current mark, the mark moves on
// by 500 ms and, while the received bytes are fewer than the announced
// length, the whole percentage received * 100 / length (rounded down, 0 to
// 99) is to be reported. So the first chunk after the start reports, then at
// most one chunk per further mark the elapsed time passes; after a stall the
// chunks report one each until the mark catches up. Without a length
// (length 0) nothing is reported here: the downloader sends the final 100
// itself, once, when the data have ended and the file is closed.
//
// Pure: the caller keeps the state and owns the clock.

#include <QtGlobal>

#include <optional>

struct ProgressThrottle
{
    static constexpr qint64 kStepMs = 500;
    qint64 markMs = 0; // the next report waits until the elapsed time exceeds this
};

// The percentage to report now, if any; advances `throttle`. Computed in 64
// bits, so lengths beyond 4 GiB and 42 MB (where a 32-bit product of
// received and 100 would overflow) give the right figure.
std::optional<int> NextProgressReport(ProgressThrottle &throttle, qint64 elapsedMs, quint64 received,
                                      quint64 length);
