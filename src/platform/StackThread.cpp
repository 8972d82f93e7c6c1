#include "platform/StackThread.h"

#include <QSemaphore>
#include <QThreadPool>

#include <map>
#include <memory>
#include <mutex>

namespace {

QThreadPool& poolFor(qsizetype stackSize)
{
    static std::mutex guard;
    static std::map<qsizetype, std::unique_ptr<QThreadPool>> pools;
    const std::lock_guard lock(guard);
    std::unique_ptr<QThreadPool>& pool = pools[stackSize];
    if (!pool) {
        pool = std::make_unique<QThreadPool>();
        pool->setStackSize(uint(stackSize));
    }
    return *pool;
}

} // namespace

void StackThread::run(qsizetype stackSize, const std::function<void()>& work)
{
    QSemaphore done;
    // Started, never run in place: waiting on a future could run the work on this very thread.
    poolFor(stackSize).start([&] {
        work();
        done.release();
    });
    done.acquire();
}
