// Cost of one Chrome history read on a large profile: a "History" of 100,000 URLs in a temporary home.
// Compare with copying the file (cp) and with running the same statement in the sqlite3 shell.
//
// With --keep-history the database stays in the temporary folder and its path is printed, so that the
// same file can be timed by hand.

#include "sources/ChromiumReader.h"
#include "sources/SQLiteSnapshot.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

// Chrome's urls table, filled by one statement that the sqlite3 shell runs just as well. About one URL in
// ten has a title with the word "gardening"; one in twenty is hidden. As in a real profile, the last
// visit mostly grows with the row id (about 15 minutes apart over three years), and one URL in seven was
// visited again at some later time.
const char* const generator = R"sql(
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,
  visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,
  last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);
CREATE INDEX urls_url_index ON urls (url);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO urls (id, url, title, visit_count, typed_count, last_visit_time, hidden)
SELECT i,
  'https://site' || (i % 5000) || '.example/articles/' || i || '?ref=' || (i * 7919 % 100003),
  CASE WHEN i % 10 = 0 THEN 'Gardening notes, part ' || i || ' - Site ' || (i % 5000)
       ELSE 'Article ' || i || ' on site ' || (i % 5000) || ' - the page title as browsers keep it' END,
  1 + (i * 31 % 97), 0,
  13300000000000000 + CASE WHEN i % 7 = 0 THEN (i * 104729 % 100000) ELSE i END * 1000000000,
  CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END
FROM n;
)sql";

const Source profile{Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Person 1"),
                     Source::SafariBookmarks::allExcept()};

QString historyPath()
{
    return ChromiumReader::folder(profile) + QStringLiteral("/History");
}

bool writeHistory()
{
    const QString path = historyPath();
    QDir().mkpath(ChromiumReader::folder(profile));
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, generator, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "generating History failed: %s\n", message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

void BM_CopyAndOpen(benchmark::State& state)
{
    for (auto _ : state) {
        SQLiteSnapshot snapshot(historyPath());
        benchmark::DoNotOptimize(snapshot.folder());
    }
}

// The reader's statement for the recent history on one open copy, rows stepped but not turned into items.
void BM_RecentStatementOnly(benchmark::State& state)
{
    SQLiteSnapshot snapshot(historyPath());
    const QString sql = QStringLiteral("SELECT id, url, title, last_visit_time, visit_count FROM urls\n"
                                       "WHERE hidden = 0\nORDER BY last_visit_time DESC\nLIMIT 1000");
    for (auto _ : state) {
        qint64 sum = 0;
        snapshot.query(sql, {}, [&sum](const SQLiteSnapshot::Row& row) { sum += row.int64(0); });
        benchmark::DoNotOptimize(sum);
    }
}

void BM_History(benchmark::State& state, const HistoryQuery& query)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<HistoryItem> items = ChromiumReader::history(profile, query);
        rows = items.size();
        benchmark::DoNotOptimize(items.constData());
    }
    state.counters["items"] = double(rows);
}

BENCHMARK(BM_CopyAndOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentStatementOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History, recent, HistoryQuery::recent())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History, oneWord, HistoryQuery::matching(QStringLiteral("gardening")))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bool keep = false;
    for (int i = 1; i < argc; ++i)
        keep = keep || std::strcmp(argv[i], "--keep-history") == 0;

    QTemporaryDir home;
    home.setAutoRemove(!keep);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    if (!home.isValid() || !writeHistory())
        return 1;
    if (keep)
        std::fprintf(stderr, "History kept at %s\n", QFile::encodeName(historyPath()).constData());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
