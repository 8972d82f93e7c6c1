/*
 * Sorts history items into sections: today, yesterday, this week, last week, this month, then one
 * section per earlier calendar month. bounds() fixes the starts of the named sections from the
 * current day and the locale's first weekday; dayGroups() files each item, then puts the sections
 * in time order. Within a section the items keep the order they came in.
 */
#include "ui/DayGroups.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

struct Bound {
    QDateTime start;
    QString title;
};

// The section starts before the months, latest first; the first one a visit lies at or after wins.
std::array<Bound, 5> bounds(const QDateTime& now, const QLocale& locale)
{
    const QDate day = now.toLocalTime().date();
    // Adding 7 keeps the remainder from going negative: on a Thursday (4), Monday first (1) gives
    // 10 % 7 = 3 days back, and Sunday first (7) gives 4 % 7 = 4.
    const int sinceWeekStart = (day.dayOfWeek() - static_cast<int>(locale.firstDayOfWeek()) + 7) % 7;
    const QDate weekStart = day.addDays(-sinceWeekStart);
    return {{
        {day.startOfDay(), QCoreApplication::translate("RowGroups", "Today")},
        {day.addDays(-1).startOfDay(), QCoreApplication::translate("RowGroups", "Yesterday")},
        {weekStart.startOfDay(), QCoreApplication::translate("RowGroups", "Earlier This Week")},
        {weekStart.addDays(-7).startOfDay(), QCoreApplication::translate("RowGroups", "Last Week")},
        {QDate(day.year(), day.month(), 1).startOfDay(),
         QCoreApplication::translate("RowGroups", "Earlier This Month")},
    }};
}

} // namespace

QList<RowGroup<HistoryItem>> dayGroups(const QList<HistoryItem>& items, bool newestFirst, const QDateTime& now,
                                       const QLocale& locale)
{
    const std::array<Bound, 5> named = bounds(now, locale);
    QList<RowGroup<HistoryItem>> groups;
    QList<QDateTime> starts;
    QHash<QString, qsizetype> byTitle;
    for (const HistoryItem& item : items) {
        // The order of the tests settles overlaps: on the first day of a week the week starts
        // today, so its visits are already taken by Today.
        const auto bound = std::find_if(named.begin(), named.end(),
                                        [&](const Bound& candidate) { return item.lastVisit >= candidate.start; });
        QDateTime start;
        QString title;
        if (bound != named.end()) {
            start = bound->start;
            title = bound->title;
        } else {
            const QDate visited = item.lastVisit.toLocalTime().date();
            start = QDate(visited.year(), visited.month(), 1).startOfDay();
            title = locale.toString(visited, u"MMMM yyyy");
        }
        auto found = byTitle.constFind(title);
        if (found == byTitle.constEnd()) {
            found = byTitle.insert(title, groups.size());
            // A section is made by its first item, so empty ones never appear; starts grows in
            // step with groups.
            groups.append({title, std::nullopt, {}});
            starts.append(start);
        }
        groups[*found].rows.append(item);
    }

    std::vector<qsizetype> positions(static_cast<size_t>(groups.size()));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    // Positions are sorted instead of the groups themselves, so that starts can still be looked up
    // by the same index.
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        return newestFirst ? starts[a] > starts[b] : starts[a] < starts[b];
    });
    QList<RowGroup<HistoryItem>> ordered;
    ordered.reserve(groups.size());
    for (qsizetype position : positions)
        ordered.append(std::move(groups[position]));
    return ordered;
}
