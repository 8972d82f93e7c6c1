#pragma once
// A small SQLite database written by a test: tables made from SQL text, rows inserted with bound values.
// Failures are reported as test failures (the test goes on, so the reader under test meets what exists).

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

struct sqlite3;

class TestDatabase {
public:
    // Opens the database at path, creating the file when it does not exist.
    explicit TestDatabase(const QString& path);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Runs one or more statements without parameters.
    void exec(const QString& sql);
    // Runs one statement with the values bound as parameters 1, 2, …: an invalid QVariant (QVariant()) binds NULL, a
    // QByteArray a blob (empty bytes an empty blob), a QString text, a double a real, anything else an integer.
    void run(const QString& sql, const QVariantList& values);

    sqlite3* handle() const { return db_.get(); }

    // The value to bind for an optional text: NULL when absent.
    static QVariant nullable(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> db_;
};
