/*
 * Recomputes the shown rows in restartable runs. A change of inputs, order or library generation
 * leads to restart(), which starts recompute() unless the key equals the last one started. A run
 * takes its rows from the snapshot, the kept search or a new query, then sorts them, groups them
 * on a thread pool and publishes everything together. Each run carries a ticket from token_, and
 * one whose ticket has gone stale ends without publishing. found_ and sorting_ keep the last
 * answer and the last ranked rows, so that later runs can skip that work.
 */
#include "ui/tables/HistoryTable.h"

#include "ui/rows/DayGroups.h"
#include "ui/rows/SiteGroups.h"

#include "library/Library.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QStringView searchKeyOf(const HistoryItem& item)
{
    return item.searchKey;
}

// Without a source this returns the snapshot's list itself, which QList shares instead of copying
// item by item. With one, the matching items keep the snapshot's order.
QList<HistoryItem> recentHistory(const LibrarySnapshot& snapshot, const std::optional<QString>& sourceID)
{
    if (!sourceID)
        return snapshot.history;
    QList<HistoryItem> items;
    for (const HistoryItem& item : snapshot.history) {
        if (item.source.id() == *sourceID)
            items.append(item);
    }
    return items;
}

QList<RowGroup<HistoryItem>> grouped(const QList<HistoryItem>& rows, Grouping grouping, bool newestFirst,
                                     const QDateTime& now)
{
    switch (grouping) {
    case Grouping::none: return {};
    case Grouping::day: return dayGroups(rows, newestFirst, now);
    case Grouping::site: return siteGroups<HistoryItem>(rows, [](const HistoryItem& item) { return item.site; });
    }
    return {};
}

// Not a coroutine, so that no coroutine local is moved into a lambda (GCC 12 frees such locals twice).
QFuture<QList<RowGroup<HistoryItem>>> groupOnPool(QThreadPool* pool, QList<HistoryItem> rows, Grouping grouping,
                                                  bool newestFirst, QDateTime now)
{
    // The job owns its rows and time through the captures, so it needs nothing from the table,
    // which may be destroyed while it runs. A null pool means the global one.
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(),
                             [rows = std::move(rows), grouping, newestFirst, now = std::move(now)] {
                                 return grouped(rows, grouping, newestFirst, now);
                             });
}

} // namespace

HistoryTable::HistoryTable(Library& library, Mode mode, Inputs inputs, Options options, QObject* parent)
    : QObject(parent), library_(library), mode_(mode), inputs_(std::move(inputs)), options_(std::move(options)),
      order_(initialOrder(mode))
{
    // Most Visited covers every source, so a source id is dropped here and in setInputs() before
    // it can reach a key or a query.
    if (mode_ == Mode::mostVisited)
        inputs_.sourceID.reset();
    connect(&library_, &Library::generationChanged, this, &HistoryTable::restart);
    // Once the owner has connected to the table: a run can publish without ever waiting.
    QMetaObject::invokeMethod(this, &HistoryTable::restart, Qt::QueuedConnection);
}

HistoryTable::~HistoryTable() = default;

void HistoryTable::setInputs(Inputs inputs)
{
    if (mode_ == Mode::mostVisited)
        inputs.sourceID.reset();
    inputs_ = std::move(inputs);
    restart();
}

void HistoryTable::setOrder(Order order)
{
    if (order == order_)
        return;
    // The signal goes out before the new run publishes, so listeners see the new order while rows_
    // may still be in the old one.
    order_ = std::move(order);
    Q_EMIT orderChanged();
    restart();
}

void HistoryTable::sortBy(HistoryColumn column)
{
    setOrder(clickedColumn(order_, column));
}

QList<HistoryColumn> HistoryTable::columns() const
{
    QList<HistoryColumn> columns{HistoryColumn::title, HistoryColumn::url, HistoryColumn::lastVisit,
                                 HistoryColumn::visitCount};
    if (mode_ == Mode::recent && !inputs_.sourceID)
        columns.append(HistoryColumn::source);
    return columns;
}

QString HistoryTable::layoutKey() const
{
    return mode_ == Mode::recent ? QStringLiteral("columns.history") : QStringLiteral("columns.mostVisited");
}

HistoryTable::Order HistoryTable::initialOrder(Mode mode)
{
    if (mode == Mode::mostVisited)
        return {{HistoryColumn::visitCount, SortOrder::reverse}};
    return {{HistoryColumn::lastVisit, SortOrder::reverse}};
}

bool HistoryTable::newestFirst(const Order& order)
{
    if (order.isEmpty() || order.first().column != HistoryColumn::lastVisit)
        return true;
    return order.first().order == SortOrder::reverse;
}

RefineKey<HistoryItem> HistoryTable::key() const
{
    // The generation is included so that a new snapshot starts a run even when inputs and order
    // are unchanged.
    return {inputs_.sourceID, inputs_.search, inputs_.site, inputs_.grouping, order_, library_.generation()};
}

void HistoryTable::restart()
{
    RefineKey<HistoryItem> next = key();
    // runningKey_ is kept after a run ends, so an equal request is ignored both during the run and
    // afterwards.
    if (runningKey_ == next)
        return;
    runningKey_ = next;
    // The returned task may be dropped: a QCoro task starts at once and runs on after its handle
    // is destroyed.
    recompute(std::move(next), token_.next());
}

// Key and ticket are taken by value because the coroutine outlives the caller's arguments once it
// suspends.
QCoro::Task<> HistoryTable::recompute(RefineKey<HistoryItem> key, TaskToken::Ticket ticket)
{
    // After each co_await a stale ticket may mean this table is gone: check it before touching a member.
    const QString trimmed = trimmedSearch(key.search);
    QList<HistoryItem> items;
    bool capped = false;
    // With no text and no site to match, the loaded snapshot already is the answer: no pause, no
    // query, and capped stays false.
    if (mode_ == Mode::recent && trimmed.isEmpty() && !key.site) {
        items = recentHistory(library_.snapshot(), key.sourceID);
    } else {
        // Order and grouping are left out of this key, so changing either finds the kept answer
        // and skips both the pause and the query.
        const SearchKey search{key.sourceID, trimmed, key.site, key.generation};
        if (found_ && found_->first == search) {
            items = found_->second.items;
            capped = found_->second.isCapped;
        } else {
            // Only a search with words waits. With the default 250 ms, typing "a", "ab" and "abc"
            // at shorter intervals makes the first two tickets stale during their pauses, so just
            // "abc" is queried.
            if (!trimmed.isEmpty()) {
                // A copy: the pause must outlive this table if it goes away meanwhile.
                const RefineOptions::Pause pause = options_.refine.pause;
                if (pause)
                    co_await pause(options_.searchPause);
                else
                    co_await pauseFor(options_.searchPause);
                if (ticket.isStale())
                    co_return;
            }
            const HistoryQuery query = HistoryQuery::matching(
                trimmed, key.site,
                mode_ == Mode::mostVisited ? HistoryQuery::Order::mostVisited : HistoryQuery::Order::latest);
            HistoryResults results = co_await library_.queryHistory(query, key.sourceID);
            if (ticket.isStale())
                co_return;
            // Items and flag are read before results is moved away. The answer is stored before
            // sorting, so even if this run goes stale later, the next one with the same search can
            // use it.
            items = results.items;
            capped = results.isCapped;
            found_ = Found{search, std::move(results)};
        }
    }

    // Unlike the search key above, this one also serves rows from the snapshot. When it matches,
    // the ranked rows already kept are sorted again and items goes unused.
    const SearchKey list{key.sourceID, trimmed, key.site, key.generation};
    if (!sorting_ || sorting_->first != list)
        sorting_.emplace(list, std::make_shared<const RankedRows<HistoryItem>>(std::move(items)));
    // A copy in the coroutine's frame, for the same reason as the pause above.
    const RefineOptions refineOptions = options_.refine;
    // The search text is empty because the rows are already filtered; this step only sorts.
    std::optional<QList<HistoryItem>> sorted =
        co_await refine<HistoryItem>(sorting_->second, QString(), key.order, searchKeyOf, ticket, refineOptions);
    // No value ends the run here, before the next statement reads options_.
    if (!sorted)
        co_return;
    // The sorted rows are passed as a copy since rows_ takes them below. The time is read once, so
    // all sections are built against the same moment.
    QList<RowGroup<HistoryItem>> groups =
        co_await groupOnPool(refineOptions.pool, *sorted, key.grouping, newestFirst(key.order), options_.now());
    if (ticket.isStale())
        co_return;

    // Order and generation are blanked, so a re-sort or a reload remains the same list and keeps
    // tableID_. Switching the grouping from none to day is a new list and raises it by one.
    const RefineKey<HistoryItem> listKey{key.sourceID, trimmed, key.site, key.grouping, {}, 0};
    const bool newList = !shownList_ || *shownList_ != listKey;
    if (newList) {
        shownList_ = listKey;
        ++tableID_;
    }
    rows_ = std::move(*sorted);
    groups_ = std::move(groups);
    // Both comparisons must come before the assignments. A first run without rows reports no count
    // change, as rowCount_ starts at 0.
    const bool countChanged = rowCount_ != rows_.size();
    const bool cappedChanged = isCapped_ != capped;
    rowCount_ = rows_.size();
    isCapped_ = capped;
    // Everything is in place before anyone hears of it.
    Q_EMIT published(newList);
    if (countChanged)
        Q_EMIT rowCountChanged(rowCount_);
    if (cappedChanged)
        Q_EMIT isCappedChanged(isCapped_);
}

QList<HistoryItem> HistoryTable::chosen(const QSet<QString>& ids) const
{
    // Walking the rows rather than the ids gives the result the order on screen and passes over
    // ids that are not shown.
    QList<HistoryItem> chosen;
    for (const HistoryItem& row : rows_) {
        if (ids.contains(row.id))
            chosen.append(row);
    }
    return chosen;
}

HistoryTable::MenuArguments HistoryTable::menuArguments(const QSet<QString>& ids) const
{
    MenuArguments arguments;
    // The set removes duplicates: three rows from one source leave one entry and set
    // historySource, while rows from two sources leave it empty.
    QSet<Source> sources;
    for (const HistoryItem& row : chosen(ids)) {
        arguments.items.append({row.url, row.source});
        sources.insert(row.source);
    }
    if (sources.size() == 1)
        arguments.historySource = *sources.begin();
    return arguments;
}

void HistoryTable::open(const QSet<QString>& ids) const
{
    // An empty function in the options turns opening off.
    if (!options_.open)
        return;
    for (const HistoryItem& row : chosen(ids))
        options_.open(row.url, row.source);
}
