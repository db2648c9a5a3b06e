// Running independent pieces of work on all cores.
#pragma once

#include <functional>

// Calls task(0) .. task(count - 1), each exactly once, spread over up to one
// thread per core (the calling thread among them), and returns when all have
// run. Tasks must be independent of each other. If tasks throw, the first
// exception caught is rethrown here after every thread has finished; the
// remaining tasks may then not have run. Throws std::system_error when no
// thread can be started at all.
void runSideBySide(int count, const std::function<void(int)> &task);
