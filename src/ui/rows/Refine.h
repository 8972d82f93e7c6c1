#pragma once
// The tables' filter and sort: the words of the search text must all occur in a row's search key, and the
// rows that pass come back stably sorted by the table's order. Filtering and sorting run on the thread
// pool on copies; a run whose ticket went stale returns none, and its caller publishes nothing. A table that
// keeps its RankedRows across keystrokes collates the list's texts once, not at every keystroke.

#include "ui/rows/RankedRows.h"
#include "ui/rows/TaskToken.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How long refine waits before filtering by a non-empty text, so that a burst of keystrokes cancels the
// superseded runs before any work is done.
inline constexpr std::chrono::milliseconds refinePause{150};

struct RefineOptions {
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    // None: a precise timer of that length.
    Pause pause;
    // None: the global pool.
    QThreadPool* pool = nullptr;
};

// Waits for the duration on a precise timer (no coalescing).
QCoro::Task<> pauseFor(std::chrono::milliseconds duration);
// The text without leading and trailing space separators and tabs (line ends stay).
QString trimmedSearch(const QString& text);
// What a table looks for in its rows' search keys: the trimmed text, its case folded as theirs is.
QString searchNeedle(const QString& search);
// The words of a needle: split at blanks only, so a tab stays inside its word.
QStringList searchWords(const QString& needle);
// Whether key holds every word as a substring.
bool containsAll(QStringView key, const QStringList& words);

template <typename Row> using SearchTextOf = std::function<QStringView(const Row&)>;

// The synchronous part of refine: the rows whose key holds every word of needle, stably sorted.
template <typename Row>
QList<Row> filteredAndSorted(const RankedRows<Row>& ranked, const QString& needle, const RowOrder<Row>& order,
                             const SearchTextOf<Row>& key)
{
    const QStringList words = searchWords(needle);
    const QList<Row>& rows = ranked.rows();
    std::vector<qsizetype> passing;
    if (words.isEmpty())
        passing.reserve(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (words.isEmpty() || containsAll(key(rows.at(i)), words))
            passing.push_back(i);
    }
    return sortedRows(ranked, passing, order);
}

// Rows used once: only the texts of the rows that pass are collated.
template <typename Row>
QList<Row> filteredAndSorted(const QList<Row>& rows, const QString& needle, const RowOrder<Row>& order,
                             const SearchTextOf<Row>& key)
{
    const QStringList words = searchWords(needle);
    if (words.isEmpty())
        return sortedRows(rows, order);
    QList<Row> passing;
    for (const Row& row : rows) {
        if (containsAll(key(row), words))
            passing.append(row);
    }
    return sortedRows(std::move(passing), order);
}

template <typename Row> using SharedRankedRows = std::shared_ptr<const RankedRows<Row>>;

// Not a coroutine: GCC 12 frees a coroutine's locals twice when a lambda's init-capture moves them.
template <typename Row>
QFuture<QList<Row>> filterAndSortOnPool(QThreadPool* pool, SharedRankedRows<Row> rows, QString needle,
                                        RowOrder<Row> order, SearchTextOf<Row> key)
{
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(),
                             [rows = std::move(rows), needle = std::move(needle), order = std::move(order),
                              key = std::move(key)] { return filteredAndSorted(*rows, needle, order, key); });
}

// The rows of a RankedRows the caller may keep for the next run over the same list.
template <typename Row>
QCoro::Task<std::optional<QList<Row>>> refine(SharedRankedRows<Row> rows, QString search, RowOrder<Row> order,
                                              SearchTextOf<Row> key, TaskToken::Ticket ticket,
                                              RefineOptions options = {})
{
    QString needle = searchNeedle(search);
    if (!needle.isEmpty()) {
        // One co_await per statement: GCC 12 mishandles temporaries of a co_await inside a conditional.
        if (options.pause)
            co_await options.pause(refinePause);
        else
            co_await pauseFor(refinePause);
    }
    if (ticket.isStale())
        co_return std::nullopt;
    // The pool's run is not cancelled with the caller: it ends, and the check below drops its result.
    QList<Row> result = co_await filterAndSortOnPool(options.pool, std::move(rows), std::move(needle), std::move(order),
                                                     std::move(key));
    if (ticket.isStale())
        co_return std::nullopt;
    co_return result;
}

// Rows that are used once: their texts are collated for this run alone.
template <typename Row>
QCoro::Task<std::optional<QList<Row>>> refine(QList<Row> rows, QString search, RowOrder<Row> order,
                                              SearchTextOf<Row> key, TaskToken::Ticket ticket,
                                              RefineOptions options = {})
{
    return refine<Row>(std::make_shared<const RankedRows<Row>>(std::move(rows)), std::move(search), std::move(order),
                       std::move(key), ticket, std::move(options));
}
