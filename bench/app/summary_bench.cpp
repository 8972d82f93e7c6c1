// The summary's text over a snapshot of many Chrome profiles, each with its bookmarks and history in
// the snapshot's order (source after source), without reading any file: what the summary spends on
// counting each source's rows and writing its lines, apart from the read.
//
// Usage: summary_bench [benchmark options]; the argument is the number of profiles.

#include "app/CommandLineModes.h"

#include "library/LibrarySnapshot.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

constexpr int bookmarksPerSource = 20;
constexpr int historyPerSource = 100;

LibrarySnapshot manyProfiles(int count)
{
    LibrarySnapshot snapshot;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1717000000);
    for (int p = 0; p < count; ++p) {
        Source source;
        source.kind = Source::Kind::chrome;
        source.profile = QStringLiteral("Profile ") + QString::number(p);
        source.name = QStringLiteral("Person ") + QString::number(p);
        source.safariBookmarks = Source::SafariBookmarks::none();
        snapshot.sources.append(source);
        snapshot.browserProfiles.append(source);

        BookmarkNode bar;
        bar.id = QStringLiteral("1");
        bar.title = QStringLiteral("Bookmarks bar");
        bar.source = source;
        bar.isBar = true;
        bar.children.emplace();
        for (int b = 0; b < bookmarksPerSource; ++b) {
            BookmarkNode node;
            node.id = QString::number(b + 2);
            node.title = QStringLiteral("Bookmark ") + QString::number(b);
            node.url = QStringLiteral("https://site%1.test/").arg(b);
            node.source = source;
            bar.children->append(node);
        }
        snapshot.bookmarks += bar.flattened();
        snapshot.bookmarkTrees.insert(source.id(), {bar});
        snapshot.sourceFavicons.insert(source.id(), {});
        for (int h = 0; h < historyPerSource; ++h)
            snapshot.history.append(HistoryItem(QString::number(h), QStringLiteral("Page ") + QString::number(h),
                                                QStringLiteral("https://page%1.test/").arg(h),
                                                start.addSecs(-60 * (h + p)), 1, source));
    }
    return snapshot;
}

void BM_SummaryText(benchmark::State& state)
{
    const LibrarySnapshot snapshot = manyProfiles(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = CommandLineModes::summaryText(snapshot);
        size = text.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["rows"] = double(snapshot.bookmarks.size() + snapshot.history.size());
    state.counters["characters"] = double(size);
}
BENCHMARK(BM_SummaryText)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
