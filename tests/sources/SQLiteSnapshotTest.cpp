#include "sources/ReadError.h"
#include "sources/SQLiteSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &handle); }
    ~Db() { sqlite3_close(handle); }
    void exec(const char* sql) const
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
};

// Every test gets its own temporary folder, both for the browser's files and for the copies.
class SQLiteSnapshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        source_ = files_.path() + QStringLiteral("/History");
    }
    void TearDown() override { qputenv("TMPDIR", oldTmp_); }

    QStringList copyFolders() const
    {
        return QDir(tmp_.path()).entryList({QStringLiteral("Pellory-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    void makeDatabase(const QString& path, int rows = 2) const
    {
        Db db(path);
        db.exec("CREATE TABLE t(v TEXT)");
        for (int i = 0; i < rows; ++i)
            db.exec("INSERT INTO t VALUES ('row')");
    }

    static int count(SQLiteSnapshot& snapshot, const char* table = "t")
    {
        int rows = 0;
        snapshot.query(QStringLiteral("SELECT * FROM ") + QLatin1StringView(table), {}, [&](const auto&) { ++rows; });
        return rows;
    }

    QTemporaryDir files_;
    QTemporaryDir tmp_;
    QString source_;
    QByteArray oldTmp_;
};

TEST_F(SQLiteSnapshotTest, CopyFolderIsPrivateNamedAndHoldsTheSideFiles)
{
    makeDatabase(source_);
    QString folder;
    {
        SQLiteSnapshot snapshot(source_);
        folder = snapshot.folder();
        const QString name = QFileInfo(folder).fileName();
        const QRegularExpression form(QStringLiteral("^Pellory-%1-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                                          .arg(::getpid()));
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(QFileInfo(folder).path(), tmp_.path());
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("History")});
        EXPECT_EQ(count(snapshot), 2);
        SQLiteSnapshot second(source_);
        EXPECT_NE(second.folder(), folder);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(copyFolders().isEmpty());

    QFile(source_ + QStringLiteral("-wal")).open(QIODevice::WriteOnly);
    QFile(source_ + QStringLiteral("-shm")).open(QIODevice::WriteOnly);
    SQLiteSnapshot withSides(source_);
    QStringList names = QDir(withSides.folder()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("History"), QStringLiteral("History-shm"), QStringLiteral("History-wal")}));
}

TEST_F(SQLiteSnapshotTest, SeesWalRowsAndLeavesTheOriginalsUntouched)
{
    Db writer(source_);
    writer.exec("PRAGMA journal_mode=WAL");
    writer.exec("PRAGMA wal_autocheckpoint=0");
    writer.exec("CREATE TABLE t(v TEXT)");
    writer.exec("INSERT INTO t VALUES ('checkpointed')");
    writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    writer.exec("BEGIN; INSERT INTO t VALUES ('only in wal 1'); INSERT INTO t VALUES ('only in wal 2'); COMMIT");
    ASSERT_GT(QFileInfo(source_ + QStringLiteral("-wal")).size(), 0);

    struct Original {
        QByteArray digest;
        struct stat info;
    };
    const auto look = [](const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        Original o{QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), {}};
        ::stat(QFile::encodeName(path).constData(), &o.info);
        return o;
    };
    const QStringList paths = {source_, source_ + QStringLiteral("-wal"), source_ + QStringLiteral("-shm")};
    QList<Original> before;
    for (const QString& path : paths)
        before.append(look(path));

    {
        SQLiteSnapshot snapshot(source_);
        QStringList values;
        snapshot.query(QStringLiteral("SELECT v FROM t WHERE v LIKE ? ORDER BY rowid"), {QStringLiteral("only%")},
                       [&](const SQLiteSnapshot::Row& row) { values.append(row.text(0).value_or(QString())); });
        EXPECT_EQ(values, (QStringList{QStringLiteral("only in wal 1"), QStringLiteral("only in wal 2")}));
    }

    for (qsizetype i = 0; i < paths.size(); ++i) {
        const Original after = look(paths[i]);
        EXPECT_EQ(after.digest, before[i].digest) << paths[i].toStdString();
        EXPECT_EQ(after.info.st_size, before[i].info.st_size);
        EXPECT_EQ(after.info.st_mtim.tv_sec, before[i].info.st_mtim.tv_sec);
        EXPECT_EQ(after.info.st_mtim.tv_nsec, before[i].info.st_mtim.tv_nsec);
        EXPECT_EQ(after.info.st_ctim.tv_nsec, before[i].info.st_ctim.tv_nsec);
        EXPECT_EQ(after.info.st_atim.tv_nsec, before[i].info.st_atim.tv_nsec);
    }
    // The writer's connection still works on its database.
    writer.exec("INSERT INTO t VALUES ('after')");
}

TEST_F(SQLiteSnapshotTest, ASourceThatKeepsChangingIsCopiedThreeTimes)
{
    makeDatabase(source_);
    SQLiteSnapshot::setAfterCopyHook([this] {
        Db db(source_);
        db.exec("INSERT INTO t VALUES ('more')");
    });
    {
        SQLiteSnapshot snapshot(source_);
        EXPECT_EQ(SQLiteSnapshot::lastCopyAttempts(), 3);
        EXPECT_EQ(count(snapshot), 4); // the third copy, made after two more rows came in
    }
    SQLiteSnapshot::setAfterCopyHook({});
    SQLiteSnapshot steady(source_);
    EXPECT_EQ(SQLiteSnapshot::lastCopyAttempts(), 1);
}

TEST_F(SQLiteSnapshotTest, FailuresAreReadErrorsAndLeaveNoFolder)
{
    try {
        SQLiteSnapshot missing(source_);
        FAIL() << "a missing source must throw";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), source_);
    }
    EXPECT_TRUE(copyFolders().isEmpty());

    QFile garbage(source_);
    garbage.open(QIODevice::WriteOnly);
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QString folder;
    try {
        SQLiteSnapshot notADatabase(source_);
        folder = notADatabase.folder();
        count(notADatabase);
        FAIL() << "a copy that is no database must fail";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_TRUE(error.path() == QStringLiteral("query") || error.path() == source_);
    }
    EXPECT_TRUE(copyFolders().isEmpty());
}

TEST_F(SQLiteSnapshotTest, RejectedStatementsAndRowAccessors)
{
    {
        Db db(source_);
        db.exec("CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB)");
        db.exec("INSERT INTO t VALUES (9007199254740993, 2.5, 'ünï', x'0102')");
        db.exec("INSERT INTO t VALUES (NULL, NULL, NULL, x'')");
    }
    SQLiteSnapshot snapshot(source_);
    try {
        snapshot.query(QStringLiteral("SELECT * FROM nowhere"), {}, [](const auto&) {});
        FAIL() << "a rejected statement must throw";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Couldn't read query: no such table: nowhere"));
    }
    QList<std::tuple<qint64, double, std::optional<QString>, std::optional<QByteArray>>> rows;
    snapshot.query(QStringLiteral("SELECT i, r, s, b FROM t ORDER BY rowid"), {}, [&](const SQLiteSnapshot::Row& row) {
        rows.append({row.int64(0), row.doubleValue(1), row.text(2), row.blob(3)});
    });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], std::make_tuple(qint64(9007199254740993), 2.5, std::optional(QStringLiteral("ünï")),
                                       std::optional(QByteArray("\x01\x02", 2))));
    EXPECT_EQ(rows[1], std::make_tuple(qint64(0), 0.0, std::optional<QString>(), std::optional<QByteArray>()));
}

TEST_F(SQLiteSnapshotTest, FileStamps)
{
    EXPECT_EQ(SQLiteSnapshot::fileStamp(source_), QString());
    makeDatabase(source_);
    const QString first = SQLiteSnapshot::fileStamp(source_);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(SQLiteSnapshot::fileStamp(source_), first);
    Db(source_).exec("INSERT INTO t VALUES ('changed')");
    EXPECT_NE(SQLiteSnapshot::fileStamp(source_), first);
}

TEST_F(SQLiteSnapshotTest, RemoveLeftoversKeepsLiveOwnersAndNeverFollowsLinks)
{
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);

    const QString uuid = QStringLiteral("-0F0E0D0C-0B0A-0908-0706-050403020100");
    const QString own = QStringLiteral("Pellory-%1%2").arg(::getpid()).arg(uuid);
    const QString init = QStringLiteral("Pellory-1") + uuid; // someone else's live process, or root's own
    const QString gone = QStringLiteral("Pellory-%1%2").arg(dead).arg(uuid);
    const QStringList removed = {gone, QStringLiteral("Pellory-"), QStringLiteral("Pellory-abc-1"),
                                 QStringLiteral("Pellory-99999999999-1"), QStringLiteral("Pellory-0-1")};
    const QString other = QStringLiteral("Other-1") + uuid;
    QDir dir(tmp_.path());
    for (const QString& name : QStringList{own, init, other} + removed)
        ASSERT_TRUE(dir.mkdir(name));
    QFile(tmp_.path() + u'/' + gone + QStringLiteral("/History")).open(QIODevice::WriteOnly);
    // A link that points at something precious: the link goes, the target stays.
    QTemporaryDir precious;
    QFile(precious.path() + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
    const QString link = QStringLiteral("Pellory-link");
    ASSERT_TRUE(QFile::link(precious.path(), tmp_.path() + u'/' + link));

    SQLiteSnapshot::removeLeftovers();

    for (const QString& name : {own, init, other})
        EXPECT_TRUE(dir.exists(name)) << name.toStdString();
    for (const QString& name : removed)
        EXPECT_FALSE(dir.exists(name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo(tmp_.path() + u'/' + link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(precious.path() + QStringLiteral("/keep")));
}

} // namespace
