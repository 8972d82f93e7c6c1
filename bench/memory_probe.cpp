// Peak memory of one whole load of the home folder in HOME: every profile read as the program reads them
// (one task per source, the retry included), then the process's peak resident size from getrusage.
// memory_bench.sh runs it over homes that make_hostile_home.py writes; one process per home, so that each
// peak is that home's alone.

#include "library/Library.h"

#include <QCoreApplication>

#include <QFile>
#include <QThreadPool>

#include <cstdio>

#include <malloc.h>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Library::Context context;
    context.pause = [](std::chrono::milliseconds) {}; // the retry, without the wait
    if (const int threads = qEnvironmentVariableIntValue("PELLORY_PROBE_THREADS"); threads > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const Library::Snapshot snapshot = Library::readAll({}, std::nullopt, {}, context).result();

    for (const Source& source : snapshot.sources) {
        const QString id = source.id();
        qsizetype history = 0;
        for (const HistoryItem& item : snapshot.history)
            history += item.source.id() == id ? 1 : 0;
        qsizetype bookmarks = 0;
        for (const BookmarkNode& node : snapshot.bookmarkTrees.value(id))
            bookmarks += node.bookmarkCount();
        std::printf("%s: %lld history items, %lld bookmarks, %lld favicons\n", qPrintable(id),
                    static_cast<long long>(history), static_cast<long long>(bookmarks),
                    static_cast<long long>(snapshot.sourceFavicons.value(id).size()));
        for (const QString& problem : snapshot.problems.value(id))
            std::printf("  problem: %s\n", qPrintable(problem.left(200)));
    }
    const qint64 charged = snapshot.memoryHeldInAll();
    std::printf("charged at the end: %lld MB\n", static_cast<long long>(charged >> 20));
    std::printf("charged at peak: %lld MB\n", static_cast<long long>(snapshot.memoryPeak >> 20));
    // What the snapshot itself keeps: the resident size once the load's freed memory is given back.
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    std::printf("heap in use after the load: %lld MB\n", static_cast<long long>((heap.uordblks + heap.hblkhd) >> 20));
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                std::printf("resident after the load: %lld MB\n",
                            line.mid(6).trimmed().split(' ').first().toLongLong() >> 10);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size: %ld MB\n", usage.ru_maxrss / 1024); // ru_maxrss counts kilobytes
    return 0;
}
