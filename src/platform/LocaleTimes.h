#pragma once
// Dates and times as the user's locale writes them, except under the C and C.UTF-8 locales: their own
// formats carry seconds and a month name where a person expects hours and minutes and a numeric date, so
// there the time is hours:minutes and the numeric date is ISO-like (2026-11-17 15:05).

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace LocaleTimes {
// Whether the locale is the POSIX one ("C", "C.UTF-8", "POSIX").
bool isPosix(const QLocale& locale);
// The locale's short time format; hours and minutes under the POSIX locale.
QString shortTimeFormat(const QLocale& locale);
// A numeric date and a short time, in the time zone of the value.
QString numericDateTime(const QDateTime& when, const QLocale& locale);
} // namespace LocaleTimes
