// One keystroke in the flat bookmark table over every bookmark of a home folder (see make_large_home.py),
// from the end of the pause to the rows published: filtering, sorting by folder then title on the pool,
// and, grouped by site, the sections on this thread. The baseline, in the same run and over the same
// bookmarks, is a bare loop that only tests whether each search key holds both words. Goal: a keystroke
// under 50 ms.
//
// Usage: bookmark_table_bench HOME_FOLDER [benchmark options]

#include "ui/tables/BookmarkTable.h"

#include "library/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

Library* library = nullptr;

// Two words that hold together for a few hundred bookmarks of the generated home.
const QString search = QStringLiteral("garden guide");
const QStringList needleWords{QStringLiteral("garden"), QStringLiteral("guide")};

void BM_BareContainsLoop(benchmark::State& state)
{
    const QList<Bookmark>& rows = library->snapshot().bookmarks;
    qsizetype passing = 0;
    for (auto _ : state) {
        passing = 0;
        for (const Bookmark& row : rows) {
            if (row.searchKey.contains(needleWords[0]) && row.searchKey.contains(needleWords[1]))
                ++passing;
        }
        benchmark::DoNotOptimize(passing);
    }
    state.counters["rows"] = static_cast<double>(passing);
    state.counters["bookmarks"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_BareContainsLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration types the text with or without a trailing blank (same words, a new key), then waits in
// the event loop until the table publishes.
void keystroke(benchmark::State& state, const QString& text, Grouping grouping)
{
    BookmarkTable::Options options;
    options.refine.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    BookmarkTable table(*library, {std::nullopt, QString(), std::nullopt, grouping}, options);
    QEventLoop loop;
    QObject::connect(&table, &BookmarkTable::published, &loop, &QEventLoop::quit);
    loop.exec();
    bool blank = false;
    for (auto _ : state) {
        blank = !blank;
        table.setInputs({std::nullopt, blank ? text + u' ' : text, std::nullopt, grouping});
        loop.exec();
    }
    state.counters["rows"] = static_cast<double>(table.rowCount());
    state.counters["sections"] = static_cast<double>(table.groups().size());
}

void BM_Keystroke(benchmark::State& state)
{
    keystroke(state, search, Grouping::none);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeystrokeGroupedBySite(benchmark::State& state)
{
    keystroke(state, search, Grouping::site);
}
BENCHMARK(BM_KeystrokeGroupedBySite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst keystroke: one letter that nearly every bookmark holds, so nearly all are sorted and grouped.
void BM_KeystrokeOneLetterGroupedBySite(benchmark::State& state)
{
    keystroke(state, QStringLiteral("e"), Grouping::site);
}
BENCHMARK(BM_KeystrokeOneLetterGroupedBySite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !QDir(QFile::decodeName(argv[1])).exists()) {
        std::fprintf(stderr, "usage: %s HOME_FOLDER [benchmark options]\n", argv[0]);
        return 2;
    }
    const QString home = QDir(QFile::decodeName(argv[1])).absolutePath();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    // The benchmark library sees the options after the folder.
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + 2, argv + argc);
    int restCount = static_cast<int>(rest.size());

    QCoreApplication app(restCount, rest.data());
    QTemporaryDir settings;
    Library::Options options;
    options.makeWatcher = [](BrowserWatcher::OnChange) {
        return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(), std::unique_ptr<FileEvents>());
    };
    options.removeLeftovers = [] {};
    Library loaded(Defaults(settings.filePath(QStringLiteral("settings.ini"))), std::move(options));
    library = &loaded;
    QEventLoop loop;
    QObject::connect(&loaded, &Library::isLoadingChanged, &loop, [&] {
        if (!loaded.isLoading())
            loop.quit();
    });
    loaded.load();
    if (loaded.isLoading())
        loop.exec();
    std::fprintf(stderr, "%lld bookmarks in %lld sources\n", static_cast<long long>(loaded.snapshot().bookmarks.size()),
                 static_cast<long long>(loaded.snapshot().sources.size()));

    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
