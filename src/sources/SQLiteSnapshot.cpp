#include "sources/SQLiteSnapshot.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "sources/CaseFoldingLike.h"
#include "sources/CopyFolders.h"
#include "sources/ReadError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <new>

namespace {

const QStringList copiedSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
const QStringList stampedSuffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")};
constexpr int maxCopies = 3;
// SQLite's allocation statistics take one process-wide lock on every allocation, which makes the
// per-source reads that run side by side wait for each other. Nothing here reads those statistics.
// This runs while the program loads, before any thread or connection exists.
[[maybe_unused]] const bool memoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

thread_local int copyAttempts = 0;
thread_local std::function<void()> afterCopyHook;
thread_local SQLiteSnapshot::Bounds bounds;
// How many virtual-machine steps pass between two looks at the clock.
constexpr int progressSteps = 4096;

QString newFolderPath()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return Paths::temporaryFolder() + u'/' + QLatin1StringView(SQLiteSnapshot::folderPrefix) +
           QString::number(QCoreApplication::applicationPid()) + u'-' + uuid;
}

QString errorMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

void SQLiteSnapshot::Closer::operator()(sqlite3* db) const
{
    sqlite3_close(db);
}

SQLiteSnapshot::SQLiteSnapshot(const QString& sourcePath)
    : timeBound_(bounds.time), deadline_(std::chrono::steady_clock::now() + bounds.time), sourcePath_(sourcePath),
      folder_(newFolderPath())
{
    const QString copy = folder_ + u'/' + QFileInfo(sourcePath).fileName();
    copyAttempts = 0;
    for (int attempt = 1;; ++attempt) {
        copyAttempts = attempt;
        CopyFolders::discard(folder_);
        int error = CopyFolders::make(folder_);
        bool atCopy = error != 0;
        const QStringList before = stamp(sourcePath);
        if (error == 0)
            error = FileSystem::copyFile(sourcePath, copy, &atCopy, deadline_);
        if (error != 0)
            copyFailed(error, atCopy, sourcePath);
        for (const QString& suffix : copiedSuffixes) {
            // A side file that is not there is nothing to copy. One that is there holds committed changes
            // (the write-ahead log) or the undo of an unfinished one (the journal): a copy without it would
            // pass for the database while it misses or garbles data. The shared-memory index alone is
            // rebuilt by SQLite from the log, so only its absence is harmless either way.
            const int sideError = FileSystem::copyFile(sourcePath + suffix, copy + suffix, &atCopy, deadline_);
            if (sideError != 0 && sideError != ENOENT && suffix != u"-shm")
                copyFailed(sideError, atCopy, sourcePath + suffix);
        }
        if (afterCopyHook)
            afterCopyHook();
        // A copy that took all the time is not made again, nor handed to statements that have none left.
        if (pastDeadline()) {
            CopyFolders::discard(folder_);
            throw outOfTime();
        }
        if (stamp(sourcePath) == before || attempt == maxCopies)
            break;
    }

    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(copy).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (result != SQLITE_OK) {
        const QString message = handle ? errorMessage(handle) : QStringLiteral("open failed");
        sqlite3_close(handle);
        CopyFolders::discard(folder_);
        throw ReadError::unreadable(sourcePath, message);
    }
    db_.reset(handle);
    // The history search folds case in every script (CaseFold); SQLite's own LIKE folds ASCII only.
    CaseFoldingLike::install(handle);
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, maxValueLength);
    sqlite3_progress_handler(handle, progressSteps, &SQLiteSnapshot::onProgress, this);
}

void SQLiteSnapshot::copyFailed(int error, bool atCopy, const QString& path)
{
    CopyFolders::discard(folder_);
    if (error == ETIMEDOUT && pastDeadline())
        throw outOfTime();
    // A full, missing or read-only temporary folder is no fault of the browser's file.
    if (atCopy)
        throw ReadError::unreadable(path, QStringLiteral("the private copy in the temporary folder %1 "
                                                         "could not be made: %2")
                                              .arg(Paths::temporaryFolder(), PlatformError::posix(error).description));
    throw ReadError::wrap(PlatformError::posix(error), path);
}

bool SQLiteSnapshot::pastDeadline() const
{
    return std::chrono::steady_clock::now() >= deadline_;
}

ReadError SQLiteSnapshot::outOfTime() const
{
    return ReadError::outOfTime(
        sourcePath_, QStringLiteral("the read ran longer than %1 seconds").arg(double(timeBound_.count()) / 1000.0));
}

int SQLiteSnapshot::onProgress(void* snapshot)
{
    return static_cast<SQLiteSnapshot*>(snapshot)->pastDeadline() ? 1 : 0;
}

SQLiteSnapshot::~SQLiteSnapshot()
{
    db_.reset();
    CopyFolders::discard(folder_);
}

void SQLiteSnapshot::query(const QString& sql, const QStringList& parameters, const RowCallback& onRow)
{
    const Bounds limits = bounds;
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_.get(), text.constData(), -1, &raw, nullptr) != SQLITE_OK || !raw) {
        const QString message = errorMessage(db_.get());
        sqlite3_finalize(raw);
        // Preparing reads the schema, which the progress handler cuts off like any statement.
        if (sqlite3_errcode(db_.get()) == SQLITE_INTERRUPT)
            throw outOfTime();
        throw ReadError::unreadable(sourcePath_, message);
    }
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    for (qsizetype i = 0; i < parameters.size(); ++i)
        sqlite3_bind_text(raw, int(i + 1), parameters[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);

    qint64 delivered = 0;
    int step;
    const Row row(raw, &delivered);
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        // The callback gathers rows: running out of memory there is this read's failure, no crash.
        try {
            onRow(row);
        } catch (const std::bad_alloc&) {
            throw ReadError::unreadable(sourcePath_, QStringLiteral("out of memory"));
        }
        delivered += rowShare;
        if (delivered > limits.delivered)
            throw ReadError::unreadable(
                sourcePath_, QStringLiteral("the query returned more than %1 MB").arg(limits.delivered >> 20));
    }
    if (step == SQLITE_INTERRUPT)
        throw outOfTime();
    if (step != SQLITE_DONE)
        throw ReadError::unreadable(sourcePath_, errorMessage(db_.get()));
}

void SQLiteSnapshot::Row::count(qint64 bytes) const
{
    if (delivered_)
        *delivered_ += bytes;
}

std::optional<QString> SQLiteSnapshot::Row::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes)
        return std::nullopt;
    const int size = sqlite3_column_bytes(statement_, column);
    count(size);
    return QString::fromUtf8(bytes, size);
}

qint64 SQLiteSnapshot::Row::int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double SQLiteSnapshot::Row::doubleValue(int column) const
{
    return sqlite3_column_double(statement_, column);
}

std::optional<QByteArray> SQLiteSnapshot::Row::blob(int column) const
{
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (!bytes || size == 0)
        return std::nullopt;
    count(size);
    return QByteArray(static_cast<const char*>(bytes), size);
}

QString SQLiteSnapshot::fileStamp(const QString& path)
{
    return FileSystem::stamp(path);
}

QStringList SQLiteSnapshot::stamp(const QString& path)
{
    QStringList out;
    for (const QString& suffix : stampedSuffixes)
        out.append(fileStamp(path + suffix));
    return out;
}

int SQLiteSnapshot::lastCopyAttempts()
{
    return copyAttempts;
}

void SQLiteSnapshot::setAfterCopyHook(std::function<void()> hook)
{
    afterCopyHook = std::move(hook);
}

void SQLiteSnapshot::setBounds(Bounds next)
{
    bounds = next;
}

void SQLiteSnapshot::removeLeftovers()
{
    const QString temporary = Paths::temporaryFolder();
    const QStringList names =
        QDir(temporary).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Only a name of the very form newFolderPath() makes: anything else there is someone else's.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QLatin1StringView(folderPrefix) +
        QStringLiteral("([1-9][0-9]{0,9})-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    for (const QString& name : names) {
        const QRegularExpressionMatch match = form.match(name);
        if (!match.hasMatch() || FileSystem::processIsRunning(match.captured(1).toLongLong()))
            continue;
        const QString path = temporary + u'/' + name;
        if (FileSystem::isOwnFolder(path))
            FileSystem::removeTree(path);
    }
}
