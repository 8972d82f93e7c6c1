#pragma once
// A private copy of a browser's SQLite database: copied until the original held still, opened on the
// copy, queried through one routine, and deleted with its folder when the snapshot goes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ReadError;
struct sqlite3;
struct sqlite3_stmt;

class SQLiteSnapshot {
public:
    // One result row, valid only during the callback it is handed to. Columns count from 0.
    class Row {
    public:
        // delivered, when given, grows by the size of every text and blob read through the row.
        explicit Row(sqlite3_stmt* statement, qint64* delivered = nullptr)
            : statement_(statement), delivered_(delivered)
        {
        }
        std::optional<QString> text(int column) const;
        qint64 int64(int column) const;
        double doubleValue(int column) const; // "double" itself is a C++ keyword
        std::optional<QByteArray> blob(int column) const;

    private:
        void count(qint64 bytes) const;

        sqlite3_stmt* statement_;
        qint64* delivered_;
    };

    using RowCallback = std::function<void(const Row&)>;

    // Copies the database at sourcePath, with its log or journal when there is one, and opens the copy;
    // throws ReadError (a log or journal that exists but cannot be copied fails it, as the database would).
    // The time bound of this thread starts here: copying counts against it as much as the statements.
    explicit SQLiteSnapshot(const QString& sourcePath);
    ~SQLiteSnapshot();
    SQLiteSnapshot(const SQLiteSnapshot&) = delete;
    SQLiteSnapshot& operator=(const SQLiteSnapshot&) = delete;

    // What one statement may cost before it is interrupted and reported unreadable: a database made to
    // run without end (a view over an endless recursive query, say) must neither hang the program nor
    // fill its memory. Real profiles stay far inside these.
    struct Bounds {
        // For the whole snapshot, from its start: the copy and every statement run on the copy.
        std::chrono::milliseconds time{30000};
        // Bytes of texts and blobs handed to the callback, plus a share for each row.
        qint64 delivered = qint64(1) << 30;
        bool operator==(const Bounds&) const = default;
    };
    static constexpr qint64 rowShare = 64;
    // Any single text or blob larger than this is refused by the database itself, also while a statement
    // works one out: the database's own memory for a statement is a few such values and its caches
    // (larger sorts go to temporary files). Twice the longest address Chromium keeps (2 MB); titles,
    // icons and Safari's texts are far smaller.
    static constexpr int maxValueLength = 4 << 20;

    // Runs one statement on the copy with the texts bound as parameters 1, 2, …; throws ReadError with
    // the browser's database as its path. LIKE folds case in every script (CaseFoldingLike).
    void query(const QString& sql, const QStringList& parameters, const RowCallback& onRow);

    // The folder holding the copy (for tests and diagnostics).
    const QString& folder() const { return folder_; }

    // The file's size and modification time as one comparable text; "" when unreadable.
    static QString fileStamp(const QString& path);
    // Deletes copy folders left behind by processes of this user that have ended; nothing else.
    static void removeLeftovers();
    // Test hooks: how often the last snapshot made on this thread copied its source, and a function
    // called on this thread after each copy, before the source is stamped again.
    static int lastCopyAttempts();
    static void setAfterCopyHook(std::function<void()> hook);
    // Test hook: the bounds of statements run on this thread from now on.
    static void setBounds(Bounds bounds);

    static constexpr const char* folderPrefix = "Pellory-";

private:
    static QStringList stamp(const QString& path);

    struct Closer {
        void operator()(sqlite3* db) const;
    };
    static int onProgress(void* snapshot);
    // Discards the folder and throws what a failed copy of the file at path means.
    [[noreturn]] void copyFailed(int error, bool atCopy, const QString& path);
    bool pastDeadline() const;
    // The failure of a snapshot whose time ran out, in the copy or in a statement.
    ReadError outOfTime() const;

    std::unique_ptr<sqlite3, Closer> db_;
    std::chrono::milliseconds timeBound_;
    std::chrono::steady_clock::time_point deadline_;
    QString sourcePath_; // the browser's database, named in every failure
    QString folder_;
};
