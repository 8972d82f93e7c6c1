#pragma once
// The period of "--watch", of any length: a deadline on a steady clock, waited for in pieces that a
// timer can hold, so that a long period neither ends early nor never ends.

namespace WatchPeriod {
// Runs the application's event loop until the seconds have passed, or until the loop is quit. Returns
// at once for zero or less; a period beyond what the clock can hold lasts until the process is ended.
void run(double seconds);
} // namespace WatchPeriod
