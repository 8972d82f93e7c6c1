// The history table on a large home folder (make_large_home.py):
//  - a search typed into the table, from the end of its pause to the rows in the model, next to
//    Library::history alone for the same query, alternating in the same run (goal: within 1.2x);
//  - a re-sort of the unfiltered Recent History by title with its day sections made again, to the rows
//    in the model (goal: under 30 ms). The CPU column is the GUI thread's own share.
//
// Usage: history_table_bench HOME_FOLDER [benchmark options]

#include "ui/tables/HistoryModel.h"
#include "ui/tables/HistoryTable.h"

#include "library/Library.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

Library* library = nullptr;
const QString search = QStringLiteral("gardening guide");

HistoryTable::Options noPause()
{
    HistoryTable::Options options;
    options.refine.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    return options;
}

// Counts the table's publications.
struct Publications {
    explicit Publications(HistoryTable& table)
    {
        QObject::connect(&table, &HistoryTable::published, &table, [this] { ++count; });
    }
    void waitFor(int total) const
    {
        while (count < total)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int count = 0;
};

// Each iteration times the library's search alone and then the same search typed into a fresh table (so
// that its one-entry cache never answers), from the end of its pause to the rows in the model; the
// counters give both means and their ratio. Alternating the two keeps slow phases of a busy machine
// from falling on one side only.
void BM_SearchTypedIntoTheTableNextToLibraryHistory(benchmark::State& state)
{
    const HistoryQuery query = HistoryQuery::matching(search);
    double libraryMs = 0;
    double tableMs = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const qsizetype found = Library::history(query, library->orderedSources()).result().items.size();
        libraryMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;

        clock.restart();
        HistoryTable table(*library, HistoryTable::Mode::recent, {std::nullopt, search, std::nullopt, Grouping::day},
                           noPause());
        HistoryModel model(table, *library);
        const Publications published(table);
        published.waitFor(1);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        tableMs += ms;
        state.SetIterationTime(ms / 1000);
        rows = model.shownRows().size();
        benchmark::DoNotOptimize(found);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["library_ms"] = libraryMs / iterations;
    state.counters["table_ms"] = tableMs / iterations;
    state.counters["ratio"] = tableMs / libraryMs;
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchTypedIntoTheTableNextToLibraryHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);

void BM_ReSortRecentHistoryByTitleWithDaySections(benchmark::State& state)
{
    HistoryTable table(*library, HistoryTable::Mode::recent, {std::nullopt, QString(), std::nullopt, Grouping::day},
                       noPause());
    HistoryModel model(table, *library);
    const Publications published(table);
    published.waitFor(1);
    const HistoryTable::Order byTitle{{HistoryColumn::title, SortOrder::forward}};
    const HistoryTable::Order byLastVisit = HistoryTable::initialOrder(HistoryTable::Mode::recent);
    bool title = false;
    for (auto _ : state) {
        title = !title;
        table.setOrder(title ? byTitle : byLastVisit);
        published.waitFor(published.count + 1);
    }
    state.counters["rows"] = static_cast<double>(model.shownRows().size());
    state.counters["sections"] = static_cast<double>(model.rowCount());
}
BENCHMARK(BM_ReSortRecentHistoryByTitleWithDaySections)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        std::fprintf(stderr, "usage: %s HOME_FOLDER [benchmark options]\n", argv[0]);
        return 2;
    }
    const QByteArray home = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    Library::Options options;
    options.makeWatcher = [](BrowserWatcher::OnChange) {
        return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(), std::unique_ptr<FileEvents>());
    };
    Library shared(Defaults(settings.filePath(QStringLiteral("settings.ini"))), std::move(options));
    library = &shared;
    shared.start();
    while (shared.generation() < 1 || shared.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("sources: %lld, recent history rows: %lld\n", static_cast<long long>(shared.orderedSources().size()),
                static_cast<long long>(shared.snapshot().history.size()));

    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
