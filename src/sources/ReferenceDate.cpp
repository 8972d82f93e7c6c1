#include "sources/ReferenceDate.h"

#include <QTimeZone>

#include <cmath>

namespace {
constexpr qint64 referenceDateMSecsSinceEpoch = 978307200000;
// 0001-01-01 and 9999-12-31 23:59:59.999 UTC, as milliseconds since the Unix epoch.
constexpr double earliestMSecs = -62135596800000.0;
constexpr double latestMSecs = 253402300799999.0;
} // namespace

std::optional<QDateTime> ReferenceDate::fromSeconds(double seconds)
{
    const double msecs = seconds * 1000.0 + double(referenceDateMSecsSinceEpoch);
    if (!std::isfinite(msecs) || msecs < earliestMSecs || msecs > latestMSecs)
        return std::nullopt;
    // Cut to the millisecond (the finest unit QDateTime keeps) toward the earlier instant, so that a time
    // never passes into the next second: rounded up, it would be exported one second late.
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecsSinceEpoch + qint64(std::floor(seconds * 1000.0)),
                                          QTimeZone::utc());
}
