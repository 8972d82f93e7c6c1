#pragma once
// Apple's reference date: Safari keeps its times as seconds since 2001-01-01 00:00:00 UTC.

#include <QDateTime>

namespace ReferenceDate {
QDateTime fromSeconds(double secondsSinceReferenceDate);
}
