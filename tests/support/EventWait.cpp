/*
 * Blocks the caller in short-lived local event loops, each ended by a single-shot timer.
 */
#include "EventWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
void runFor(std::chrono::milliseconds slice)
{
    QEventLoop loop;
    QTimer::singleShot(slice, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

bool EventWait::until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero timeout.
    while (!condition()) {
        if (clock.elapsed() >= timeout.count())
            return false;
        runFor(std::chrono::milliseconds(5));
    }
    return true;
}

void EventWait::spin(std::chrono::milliseconds duration)
{
    runFor(duration);
}
