#include "setup/updater/progressthrottle.h"

std::optional<int> NextProgressReport(ProgressThrottle &throttle, qint64 elapsedMs, quint64 received,
                                      quint64 length)
{
    if (elapsedMs <= throttle.markMs)
        return std::nullopt;
    throttle.markMs += ProgressThrottle::kStepMs;
    if (received >= length)
        return std::nullopt;
    // received < length here, so received * 100 cannot overflow 64 bits for
    // any length a file can have, and the result is below 100.
    return static_cast<int>(received * 100 / length);
}
