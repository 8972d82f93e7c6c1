#pragma once
// The signals that ask a command-line run to end (SIGINT, SIGTERM, SIGHUP), taken on a thread of
// their own so that what must happen before the end is not bound to what a signal handler may do.

#include <functional>

namespace EndSignals {
// From now on those signals run beforeEnd once, on a thread of its own, and then end the process with
// the usual status of 128 + the signal's number. Call it before any other thread starts: the threads
// started later inherit the blocked signals, so that only that thread ever takes them.
void install(std::function<void()> beforeEnd);
} // namespace EndSignals
