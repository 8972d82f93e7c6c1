// Times Safari history reads on a synthetic History.db of 100,000 items and 300,000 visits: the recent
// history that every load reads, and a search with one word. Each read copies the database anew.
//
// The database is made in a temporary home folder; with PELLORY_BENCH_HOME set it is made (once) in
// that folder instead and kept, so that the same file can be timed with other tools.

#include "sources/SafariReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int itemCount = 100000;
constexpr int visitCount = 300000;

// Safari's own tables and index, filled by the database itself: three visits to each item, titles with
// one of four words, times a few seconds apart.
const char* const generator = R"sql(
CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT,url TEXT NOT NULL UNIQUE,
  domain_expansion TEXT NULL,visit_count INTEGER NOT NULL,daily_visit_counts BLOB NOT NULL,
  weekly_visit_counts BLOB NULL,autocomplete_triggers BLOB NULL,
  should_recompute_derived_visit_counts INTEGER NOT NULL,visit_count_score INTEGER NOT NULL);
CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,
  history_item INTEGER NOT NULL REFERENCES history_items(id) ON DELETE CASCADE,visit_time REAL NOT NULL,
  title TEXT NULL,load_successful BOOLEAN NOT NULL DEFAULT 1,http_non_get BOOLEAN NOT NULL DEFAULT 0,
  synthesized BOOLEAN NOT NULL DEFAULT 0,redirect_source INTEGER NULL UNIQUE,redirect_destination INTEGER NULL UNIQUE,
  origin INTEGER NOT NULL DEFAULT 0,generation INTEGER NOT NULL DEFAULT 0,attributes INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0);
CREATE INDEX history_visits__last_visit ON history_visits (history_item, visit_time DESC, synthesized ASC);
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)
INSERT INTO history_items (id, url, domain_expansion, visit_count, daily_visit_counts,
                           should_recompute_derived_visit_counts, visit_count_score)
SELECT i, 'https://site' || (i % 5000) || '.example/articles/' || i || '?ref=home', 'site' || (i % 5000),
       1 + i % 40, zeroblob(4), 0, 100 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2)
INSERT INTO history_visits (history_item, visit_time, title, generation)
SELECT 1 + i % ?1, 700000000.0 + i * 3.25,
       'Article ' || (1 + i % ?1) || ' - ' || CASE i % 4 WHEN 0 THEN 'news' WHEN 1 THEN 'weather'
                                                      WHEN 2 THEN 'sports' ELSE 'travel' END, 1 FROM n;
COMMIT;
)sql";

void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "cannot make the benchmark database (%s): %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void makeHistory(const QString& path)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &raw) != SQLITE_OK)
        fail(raw, "open");
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    const char* rest = generator;
    while (rest && *rest) {
        sqlite3_stmt* raw_statement = nullptr;
        if (sqlite3_prepare_v2(raw, rest, -1, &raw_statement, &rest) != SQLITE_OK)
            fail(raw, "prepare");
        if (!raw_statement)
            break; // only blanks were left
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
        // Parameters of statements that have none are ignored by the database.
        sqlite3_bind_int(raw_statement, 1, itemCount);
        sqlite3_bind_int(raw_statement, 2, visitCount);
        if (sqlite3_step(raw_statement) != SQLITE_DONE)
            fail(raw, "step");
    }
}

void BM_SafariHistory(benchmark::State& state, const HistoryQuery& query)
{
    for (auto _ : state) {
        const QList<HistoryItem> items = SafariReader::history(Source::safari(), query);
        benchmark::DoNotOptimize(items.size());
        if (items.size() != 1000)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK_CAPTURE(BM_SafariHistory, recent, HistoryQuery::recent())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SafariHistory, search, HistoryQuery::matching(QStringLiteral("weather")))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    std::optional<QTemporaryDir> temporary;
    QString home = qEnvironmentVariable("PELLORY_BENCH_HOME");
    if (home.isEmpty()) {
        temporary.emplace();
        home = temporary->path();
    }
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const QString path = SafariReader::folder() + QStringLiteral("/History.db");
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(SafariReader::folder());
        makeHistory(path);
    }
    std::fprintf(stderr, "History.db: %lld bytes\n", static_cast<long long>(QFileInfo(path).size()));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qputenv("HOME", oldHome);
    return 0;
}
