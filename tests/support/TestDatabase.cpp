/*
 * A small SQLite writer for test fixtures. The constructor opens or creates the file, exec runs
 * plain SQL, and run executes one statement with bound values. Errors become test failures instead
 * of exceptions, so the caller carries on after them.
 */
#include "TestDatabase.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

void TestDatabase::Closer::operator()(sqlite3* db) const
{
    sqlite3_close(db);
}

TestDatabase::TestDatabase(const QString& path)
{
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when opening fails, and it must be closed as well, so
    // it is owned before the result is checked.
    db_.reset(handle);
    EXPECT_EQ(result, SQLITE_OK) << "cannot create " << path.toStdString();
}

TestDatabase::~TestDatabase() = default;

void TestDatabase::exec(const QString& sql)
{
    char* message = nullptr;
    // Runs every statement in the text, so a whole schema can go in one call.
    const int result = sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "") << " in " << sql.toStdString();
    sqlite3_free(message);
}

void TestDatabase::run(const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_.get()) << " in " << sql.toStdString();
        return;
    }
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values[i];
        // SQLite numbers parameters from 1, the list from 0.
        const int index = i + 1;
        if (!value.isValid()) {
            sqlite3_bind_null(statement, index);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // A null pointer would bind NULL, so an empty array passes a non-null one to become a
            // blob of length 0. SQLITE_TRANSIENT makes SQLite copy the bytes, which go out of
            // scope before the step.
            sqlite3_bind_blob(statement, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QString) {
            sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, index, value.toDouble());
        } else {
            // Takes the remaining types, such as the qint64 ids and counts, as 64-bit integers.
            sqlite3_bind_int64(statement, index, value.toLongLong());
        }
    }
    // The statement is stepped once and must finish, so one that returns a row counts as a
    // failure.
    const int result = sqlite3_step(statement);
    EXPECT_EQ(result, SQLITE_DONE) << sqlite3_errmsg(db_.get()) << " in " << sql.toStdString();
    // An unfinalized statement would keep sqlite3_close from closing the database.
    sqlite3_finalize(statement);
}
