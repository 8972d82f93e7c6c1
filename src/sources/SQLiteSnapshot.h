#pragma once
// A private copy of a browser's SQLite database: copied until the original held still, opened on the
// copy, queried through one routine, and deleted with its folder when the snapshot goes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteSnapshot {
public:
    // One result row, valid only during the callback it is handed to. Columns count from 0.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
        std::optional<QString> text(int column) const;
        qint64 int64(int column) const;
        double doubleValue(int column) const; // "double" itself is a C++ keyword
        std::optional<QByteArray> blob(int column) const;

    private:
        sqlite3_stmt* statement_;
    };

    using RowCallback = std::function<void(const Row&)>;

    // Copies the database at sourcePath and opens the copy; throws ReadError.
    explicit SQLiteSnapshot(const QString& sourcePath);
    ~SQLiteSnapshot();
    SQLiteSnapshot(const SQLiteSnapshot&) = delete;
    SQLiteSnapshot& operator=(const SQLiteSnapshot&) = delete;

    // Runs one statement on the copy with the texts bound as parameters 1, 2, …; throws ReadError.
    void query(const QString& sql, const QStringList& parameters, const RowCallback& onRow);

    // The folder holding the copy (for tests and diagnostics).
    const QString& folder() const { return folder_; }

    // Deletes copy folders left behind by processes of this user that have ended; nothing else.
    static void removeLeftovers();
    // Test hooks: how often the last snapshot made on this thread copied its source, and a function
    // called on this thread after each copy, before the source is stamped again.
    static int lastCopyAttempts();
    static void setAfterCopyHook(std::function<void()> hook);

    static constexpr const char* folderPrefix = "Pellory-";

private:
    static QStringList stamp(const QString& path);

    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> db_;
    QString folder_;
};
