/*
 * Spreads numbered chunks over threads through one shared atomic counter. Every thread, the caller
 * included, runs drain until the numbers run out. The caller then waits until all chunks are done,
 * which keeps its work function alive for as long as a chunk can use it.
 */
#include "ui/rows/ParallelChunks.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Helpers share ownership, since one may start after the caller has returned.
struct Chunks {
    qsizetype count = 0;
    qsizetype chunk = 1;
    qsizetype total = 0;
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    qsizetype done = 0;
    const std::function<void(qsizetype, qsizetype)>* work = nullptr;

    // Takes chunks until none is left; false when it took none.
    void drain()
    {
        for (qsizetype taken = next++; taken < total; taken = next++) {
            const qsizetype begin = taken * chunk;
            (*work)(begin, std::min(count, begin + chunk));
            const std::lock_guard lock(mutex);
            if (++done == total)
                allDone.notify_all();
        }
    }
};

} // namespace

void parallelChunks(qsizetype count, qsizetype chunk, const std::function<void(qsizetype begin, qsizetype end)>& work)
{
    if (count <= 0)
        return;
    auto chunks = std::make_shared<Chunks>();
    chunks->count = count;
    chunks->chunk = std::max<qsizetype>(chunk, 1);
    // Rounds up: 10 items in chunks of 4 give 3 chunks, the last covering 8 to 10.
    chunks->total = (count + chunks->chunk - 1) / chunks->chunk;
    chunks->work = &work;
    const qsizetype helpers = std::min<qsizetype>(chunks->total, QThread::idealThreadCount()) - 1;
    for (qsizetype i = 0; i < helpers; ++i) {
        // A helper that starts after every chunk is taken finds nothing and touches nothing of the caller.
        QThreadPool::globalInstance()->start([chunks] { chunks->drain(); });
    }
    chunks->drain();
    std::unique_lock lock(chunks->mutex);
    chunks->allDone.wait(lock, [&] { return chunks->done == chunks->total; });
}
