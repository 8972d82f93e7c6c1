// Cost of the private copy of a browser's file, in time and in room on disk: a dense file of 256 MB,
// and a History of 8 GB that holds about 120 KB of data before one large hole, as a home copied from
// elsewhere may have. The counter "room_MB" is the disk that one copy takes in the temporary folder.

#include "platform/FileSystem.h"
#include "sources/SQLiteSnapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/stat.h>

namespace {

QTemporaryDir* files = nullptr;

QString path(const char* name)
{
    return files->path() + u'/' + QLatin1StringView(name);
}

qint64 room(const QString& file)
{
    struct stat info {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}

bool writeFiles()
{
    QFile dense(path("dense"));
    if (!dense.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1 << 20, 0);
    for (qsizetype i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 13 + i / 4096);
    for (int i = 0; i < 256; ++i)
        dense.write(chunk);
    dense.close();

    sqlite3* db = nullptr;
    const QByteArray history = QFile::encodeName(path("History"));
    if (sqlite3_open(history.constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const bool ok = sqlite3_exec(db,
                                 "CREATE TABLE urls(id INTEGER PRIMARY KEY, url TEXT);"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                 "INSERT INTO urls SELECT i, 'https://site' || i || '.example/page' FROM n;",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok && QFile(path("History")).resize(qint64(8) << 30);
}

void BM_CopyFile(benchmark::State& state, const char* name)
{
    const QString target = path("copy");
    qint64 taken = 0;
    for (auto _ : state) {
        QFile::remove(target);
        if (FileSystem::copyFile(path(name), target) != 0)
            state.SkipWithError("copy failed");
        state.PauseTiming();
        taken = room(target);
        state.ResumeTiming();
    }
    QFile::remove(target);
    state.counters["room_MB"] = double(taken) / double(1 << 20);
    state.counters["source_room_MB"] = double(room(path(name))) / double(1 << 20);
}

// The whole snapshot of the sparse History: copy, stability check and open.
void BM_SnapshotOfSparseHistory(benchmark::State& state)
{
    for (auto _ : state) {
        SQLiteSnapshot snapshot(path("History"));
        benchmark::DoNotOptimize(snapshot.folder());
    }
}

BENCHMARK_CAPTURE(BM_CopyFile, dense256MB, "dense")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyFile, sparseHistory8GB, "History")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotOfSparseHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    files = &dir;
    if (!dir.isValid() || !writeFiles())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
