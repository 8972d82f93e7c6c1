/*
 * Sorts visits into named sections and months in one pass, then orders the sections by their start
 * times. Each visit is tested against the five named starts, and one older than all of them goes
 * to its calendar month. Sections are created when their first row arrives, so empty ones never
 * appear. Days, weeks and months are all taken in local time.
 */
#include "ui/rows/DayGroups.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

struct Bound {
    qint64 start; // milliseconds since the epoch
    QString title;
};

// Uses the first moment that exists on that day, which is not 00:00 where a clock change skips
// midnight.
qint64 startOf(const QDate& day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

// The section starts before the months, latest first; the first one a visit lies at or after wins.
// The month's name as it stands alone (not the form a date's day governs, as in Russian or Polish) and
// its year.
QString monthTitle(const QDate& month, const QLocale& locale)
{
    return locale.standaloneMonthName(month.month(), QLocale::LongFormat) + u' ' + locale.toString(month, u"yyyy");
}

std::array<Bound, 5> bounds(const QDateTime& now, const QLocale& locale)
{
    const QDate day = now.toLocalTime().date();
    // Days since the week began; adding 7 keeps the remainder from going negative. On a Wednesday
    // (3) with weeks starting on Sunday (7), (3 - 7 + 7) % 7 gives 3.
    const int sinceWeekStart = (day.dayOfWeek() - static_cast<int>(locale.firstDayOfWeek()) + 7) % 7;
    const QDate weekStart = day.addDays(-sinceWeekStart);
    return {{
        {startOf(day), QCoreApplication::translate("RowGroups", "Today")},
        {startOf(day.addDays(-1)), QCoreApplication::translate("RowGroups", "Yesterday")},
        {startOf(weekStart), QCoreApplication::translate("RowGroups", "Earlier This Week")},
        {startOf(weekStart.addDays(-7)), QCoreApplication::translate("RowGroups", "Last Week")},
        {startOf(QDate(day.year(), day.month(), 1)), QCoreApplication::translate("RowGroups", "Earlier This Month")},
    }};
}

} // namespace

QList<RowGroup<HistoryItem>> dayGroups(const QList<HistoryItem>& items, bool newestFirst, const QDateTime& now,
                                       const QLocale& locale)
{
    const std::array<Bound, 5> named = bounds(now, locale);
    QList<RowGroup<HistoryItem>> groups;
    QList<qint64> starts;
    QHash<QString, qsizetype> byTitle;
    // Formatting a month's title costs far more than the rest of a row's work: once per month.
    QHash<int, Bound> months;
    for (const HistoryItem& item : items) {
        const qint64 visited = item.lastVisit.toMSecsSinceEpoch();
        // The order of the bounds matters, as their ranges overlap: a visit from today also lies
        // after the start of the week. A visit later than now counts as today's.
        const auto bound = std::find_if(named.begin(), named.end(),
                                        [&](const Bound& candidate) { return visited >= candidate.start; });
        qint64 start = 0;
        QString title;
        if (bound != named.end()) {
            start = bound->start;
            title = bound->title;
        } else {
            const QDate date = item.lastVisit.toLocalTime().date();
            // Months run from 1 to 12, so keys never collide: December 2024 gives 24300 and
            // January 2025 gives 24301.
            auto month = months.constFind(date.year() * 12 + date.month());
            if (month == months.constEnd()) {
                const QDate first(date.year(), date.month(), 1);
                month = months.insert(date.year() * 12 + date.month(),
                                      {startOf(first), monthTitle(first, locale)});
            }
            start = month->start;
            title = month->title;
        }
        auto found = byTitle.constFind(title);
        if (found == byTitle.constEnd()) {
            // Keeps the section's index, which stays valid because groups only grows at its end;
            // starts grows in step with it.
            found = byTitle.insert(title, groups.size());
            groups.append({title, std::nullopt, {}});
            starts.append(start);
        }
        groups[*found].rows.append(item);
    }

    std::vector<qsizetype> positions(static_cast<size_t>(groups.size()));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    // Sorts indices rather than groups, so that starts can still be looked up by the original
    // position.
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        return newestFirst ? starts[a] > starts[b] : starts[a] < starts[b];
    });
    QList<RowGroup<HistoryItem>> ordered;
    ordered.reserve(groups.size());
    for (qsizetype position : positions)
        ordered.append(std::move(groups[position]));
    return ordered;
}
