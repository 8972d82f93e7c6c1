#include "sources/ReferenceDate.h"

#include <QTimeZone>

#include <cmath>

namespace {
constexpr qint64 referenceDateMSecsSinceEpoch = 978307200000;
}

QDateTime ReferenceDate::fromSeconds(double seconds)
{
    // Rounded to the millisecond, the finest unit QDateTime keeps; llround has no undefined cases.
    const qint64 msecs = std::llround(seconds * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecsSinceEpoch + msecs, QTimeZone::utc());
}
