// The download's progress throttle, driven by a scripted clock.
#include "setup/updater/progressthrottle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Chunk
{
    qint64 elapsedMs;
    quint64 received;
    int reported; // -1: nothing
};

struct Case
{
    const char *name;
    quint64 length;
    std::vector<Chunk> chunks;
};

TEST(ProgressThrottle, ReportsAtMostOncePerMarkAndCatchesUpAfterAStall)
{
    const quint64 GiB = 1024ull * 1024 * 1024;
    const Case cases[] = {
        {"first chunk after the start, then one per 500 ms mark", 1000,
         {{1, 100, 10}, {200, 200, -1}, {500, 250, -1}, {501, 300, 30}, {502, 400, -1}, {1001, 500, 50}}},
        {"a chunk in the start's millisecond waits", 1000, {{0, 10, -1}, {0, 20, -1}, {1, 30, 3}}},
        {"after a stall every chunk reports until the mark catches up", 1000,
         {{1, 10, 1}, {2600, 20, 2}, {2601, 30, 3}, {2602, 40, 4}, {2603, 50, 5}, {2604, 60, 6}, {2605, 70, -1},
          {3001, 80, 8}}},
        {"rounded down, never 100 before the end", 1000,
         {{1, 999, 99}, {501, 1000, -1}, {1001, 1000, -1}}},
        {"no announced length: nothing until the end", 0, {{1, 10, -1}, {501, 5000, -1}, {9999, 90000, -1}}},
        {"beyond 42 MB a 32-bit product would overflow", 50000000,
         {{1, 45000000, 90}, {600, 49999999, 99}}},
        {"beyond 4 GiB", 5 * GiB, {{1, 4 * GiB + GiB / 2, 90}, {501, 5 * GiB - 1, 99}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressThrottle throttle;
        for (const Chunk &chunk : c.chunks) {
            SCOPED_TRACE(testing::Message() << "at " << chunk.elapsedMs << " ms, " << chunk.received << " bytes");
            const std::optional<int> reported = NextProgressReport(throttle, chunk.elapsedMs, chunk.received, c.length);
            EXPECT_EQ(reported.value_or(-1), chunk.reported);
        }
    }
}

} // namespace
