/*
 * Both formatters branch on isPosix, so the time and the date switch to the fixed 24-hour patterns
 * together; other locales get Qt's short format for them.
 */
#include "platform/LocaleTimes.h"

namespace LocaleTimes {

bool isPosix(const QLocale& locale)
{
    return locale.language() == QLocale::C;
}

QString shortTimeFormat(const QLocale& locale)
{
    return isPosix(locale) ? QStringLiteral("HH:mm") : locale.timeFormat(QLocale::ShortFormat);
}

QString numericDateTime(const QDateTime& when, const QLocale& locale)
{
    if (isPosix(locale))
        return locale.toString(when, QStringLiteral("yyyy-MM-dd HH:mm"));
    return locale.toString(when, QLocale::ShortFormat);
}

} // namespace LocaleTimes
