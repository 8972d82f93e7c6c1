#pragma once
// Runs one task per element on a thread pool and waits for them all, without starving the pool when the
// waiting thread is itself one of its workers (a read inside a read, or many reads on few threads).

#include <QFuture>
#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/FreeMemory.h"
#include "sources/ReadBudget.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

// While alive, the pool may start one more worker in place of the current thread, which is only waiting.
class PoolWait {
public:
    explicit PoolWait(QThreadPool* pool) : pool_(pool) { pool_->releaseThread(); }
    ~PoolWait() { pool_->reserveThread(); }
    PoolWait(const PoolWait&) = delete;
    PoolWait& operator=(const PoolWait&) = delete;

private:
    QThreadPool* pool_;
};

// The results of task(element) for each element, in the elements' order whatever order the tasks end in.
template <typename Element, typename Task> auto fanOut(QThreadPool* pool, const QList<Element>& elements, Task task)
{
    using Result = std::invoke_result_t<Task, const Element&>;
    QList<QFuture<Result>> running;
    running.reserve(elements.size());
    for (const Element& element : elements)
        running.append(QtConcurrent::run(pool, [task, element] { return task(element); }));

    // Waiting on a task that has not started runs it on this thread; waiting from the back lets this
    // thread take the last tasks while the workers take the first.
    QList<Result> results(elements.size());
    PoolWait waiting(pool);
    for (qsizetype i = running.size() - 1; i >= 0; --i)
        results[i] = running[i].result();
    return results;
}

// The results of read(budget, rank) for each rank below count, the reads sharing budget. A read that had
// to give way to reads before it (its result's crowdedOut) is read again once the others are done, and so
// is every read after it, one at a time in rank order: whatever order the threads ran in, each read then
// has what the reads before it left, so that the same reads fail from one load to the next.
template <typename Read> auto fanOutWithin(QThreadPool* pool, LoadBudget& budget, qsizetype count, Read read)
{
    QList<qsizetype> ranks(count);
    std::iota(ranks.begin(), ranks.end(), 0);
    auto results = fanOut(pool, ranks, [&budget, read](qsizetype rank) { return read(budget, rank); });
    const auto crowded = std::find_if(results.cbegin(), results.cend(), [](const auto& r) { return r.crowdedOut; });
    const qsizetype from = crowded - results.cbegin();
    for (qsizetype rank = from; rank < count; ++rank) {
        results[rank] = {};
        budget.drop(rank);
    }
    if (from < count)
        FreeMemory::giveBack();
    for (qsizetype rank = from; rank < count; ++rank)
        results[rank] = read(budget, rank);
    return results;
}
