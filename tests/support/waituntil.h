// Waiting in tests for something that happens elsewhere: in the event loop
// (web pages, queued signals, timers) or in another process.
#pragma once

#include <functional>

// Runs the event loop until `ready` holds (checked every 20 ms) or
// `timeoutMs` has passed; returns whether it holds. The web engine works
// through the event loop, so its pages need this rather than short
// processEvents rounds with sleeps in between.
bool waitUntil(const std::function<bool()> &ready, int timeoutMs);

// Runs the event loop for `ms`.
void runEventLoop(int ms);

// Checks `ready` every 50 ms, sleeping in between, for up to `timeoutMs`;
// returns whether it came true. For what other processes do, where no event
// loop is needed.
bool pollUntil(const std::function<bool()> &ready, int timeoutMs);
