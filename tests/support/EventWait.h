#pragma once
// Runs the event loop of a test until a condition holds or a time has passed, so that timers,
// socket notifiers and queued signals get their turn.

#include <chrono>
#include <functional>

namespace EventWait {
// True as soon as condition() holds; false when it still fails after timeout.
bool until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Lets the event loop run for the whole duration.
void spin(std::chrono::milliseconds duration);
}
