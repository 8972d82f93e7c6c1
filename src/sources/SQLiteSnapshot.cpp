#include "sources/SQLiteSnapshot.h"

#include "platform/Paths.h"
#include "sources/FileCopy.h"
#include "sources/ReadError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

QString newFolderPath()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return Paths::temporaryFolder() + u'/' + QLatin1StringView(SQLiteSnapshot::folderPrefix) +
           QString::number(::getpid()) + u'-' + uuid;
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

SQLiteSnapshot::SQLiteSnapshot(const QString& sourcePath) : folder_(newFolderPath())
{
    const QString copy = folder_ + u'/' + QFileInfo(sourcePath).fileName();
    copyAttempts = 0;
    for (int attempt = 1;; ++attempt) {
        copyAttempts = attempt;
        FileCopy::removeTree(folder_);
        int error = FileCopy::makePrivateFolder(folder_);
        const QStringList before = stamp(sourcePath);
        if (error == 0)
            error = FileCopy::copyFile(sourcePath, copy);
        if (error != 0) {
            FileCopy::removeTree(folder_);
            throw ReadError::wrap(PlatformError::posix(error), sourcePath);
        }
        for (const QString& suffix : copiedSuffixes)
            FileCopy::copyFile(sourcePath + suffix, copy + suffix);
        if (afterCopyHook)
            afterCopyHook();
        if (stamp(sourcePath) == before || attempt == maxCopies)
            break;
    }

    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(copy).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (result != SQLITE_OK) {
        const QString message = handle ? errorMessage(handle) : QStringLiteral("open failed");
        sqlite3_close(handle);
        FileCopy::removeTree(folder_);
        throw ReadError::unreadable(sourcePath, message);
    }
    db_.reset(handle);
}

SQLiteSnapshot::~SQLiteSnapshot()
{
    db_.reset();
    FileCopy::removeTree(folder_);
}

void SQLiteSnapshot::query(const QString& sql, const QStringList& parameters, const RowCallback& onRow)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_.get(), text.constData(), -1, &raw, nullptr) != SQLITE_OK || !raw) {
        const QString message = errorMessage(db_.get());
        sqlite3_finalize(raw);
        throw ReadError::unreadable(QStringLiteral("query"), message);
    }
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    for (qsizetype i = 0; i < parameters.size(); ++i)
        sqlite3_bind_text(raw, int(i + 1), parameters[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);

    int step;
    const Row row(raw);
    while ((step = sqlite3_step(raw)) == SQLITE_ROW)
        onRow(row);
    if (step != SQLITE_DONE)
        throw ReadError::unreadable(QStringLiteral("query"), errorMessage(db_.get()));
}

std::optional<QString> SQLiteSnapshot::Row::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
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
    return QByteArray(static_cast<const char*>(bytes), size);
}

QString SQLiteSnapshot::fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Nanoseconds as well as seconds: a database page rewritten twice within one second keeps its size.
    return QString::number(qint64(info.st_size)) + u' ' + QString::number(qint64(info.st_mtim.tv_sec)) + u'.' +
           QString::number(qint64(info.st_mtim.tv_nsec));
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

void SQLiteSnapshot::removeLeftovers()
{
    const QString temporary = Paths::temporaryFolder();
    const QDir dir(temporary);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    const QLatin1StringView prefix(folderPrefix);
    for (const QString& name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QStringList pieces = name.mid(prefix.size()).split(u'-', Qt::SkipEmptyParts);
        if (!pieces.isEmpty()) {
            bool ok = false;
            const int pid = pieces.first().toInt(&ok, 10);
            // kill(pid, 0) answers without sending; EPERM means the process runs under another user.
            if (ok && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM))
                continue;
        }
        FileCopy::removeTree(temporary + u'/' + name);
    }
}
