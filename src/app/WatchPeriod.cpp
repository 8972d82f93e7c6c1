#include "app/WatchPeriod.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <optional>

void WatchPeriod::run(double seconds)
{
    using namespace std::chrono;
    using Clock = steady_clock;
    // A timer's interval is an int of milliseconds: a longer period is waited for a day at a time.
    constexpr milliseconds piece = hours(24);
    // Far below where the clock's nanoseconds would overflow, far beyond any watch someone waits for.
    constexpr double longest = 100.0 * 365 * 24 * 3600;

    if (!(seconds > 0))
        return;
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> end;
    if (seconds < longest)
        end = start + ceil<Clock::duration>(duration<double>(seconds));

    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire a little early
    const auto wait = [&] {
        const Clock::time_point now = Clock::now();
        if (end && now >= *end) {
            QCoreApplication::quit();
            return;
        }
        timer.start(end ? std::min(piece, ceil<milliseconds>(*end - now)) : piece);
    };
    QObject::connect(&timer, &QTimer::timeout, &timer, wait);
    wait();
    if (timer.isActive()) // else the period was over already, and a quit outside the loop does nothing
        QCoreApplication::exec();
}
