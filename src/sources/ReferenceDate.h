#pragma once
// Apple's reference date: Safari keeps its times as seconds since 2001-01-01 00:00:00 UTC.

#include <QDateTime>

#include <optional>

namespace ReferenceDate {
// None for a time that no date holds: not a finite number, or outside the years 1 to 9999 (a file can
// hold ±inf or 9.2e15 seconds, which would overflow into a nonsense year).
std::optional<QDateTime> fromSeconds(double secondsSinceReferenceDate);
} // namespace ReferenceDate
