/*
 * Runs SQLiteSnapshot on real SQLite files and checks what it copies, what it leaves behind and
 * how it reports failure. The fixture keeps the source in one temporary folder and points TMPDIR
 * at another, where the copies can be listed. A snapshot copies the database and its side files,
 * answers queries from the copy and removes its folder when destroyed, so tests that look for
 * leftovers hold it in an inner block. TMPDIR, the hooks and the time bound belong to the whole
 * process, so they are reset after each test and the tests cannot share a process in parallel.
 */
#include "SparseFiles.h"

#include "platform/FileSystem.h"
#include "sources/ReadError.h"
#include "sources/SQLiteSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A connection of the test's own that plays the browser writing to its database. Opening creates a
// missing file, and the connection ends with the object, so a temporary Db makes one change and
// lets go.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &handle); }
    ~Db() { sqlite3_close(handle); }
    // The fatal assertion returns from the function it stands in, so this one has to return void.
    // A failed statement ends exec alone; the calling test is marked as failed but goes on.
    void exec(const char* sql) const
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
};

// Every test gets its own temporary folder, both for the browser's files and for the copies.
class SQLiteSnapshotTest : public testing::Test {
protected:
    // Comes before the test's body, so the first snapshot already finds the new TMPDIR. No
    // database is made here: source_ is only a path, and the tests of a missing file rely on that.
    void SetUp() override
    {
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        source_ = files_.path() + QStringLiteral("/History");
    }
    // Runs even when the body stopped at a fatal assertion or skipped itself. The hooks may refer
    // to local variables of that body, so they have to go before another copy is made.
    void TearDown() override
    {
        qputenv("TMPDIR", oldTmp_);
        FileSystem::setCopyStepHook({});
        SQLiteSnapshot::setAfterCopyHook({});
        SQLiteSnapshot::setBounds({});
    }

    // An empty list means that no snapshot left its folder behind. Plain files in the temporary
    // folder do not show up, whatever their names.
    QStringList copyFolders() const
    {
        return QDir(tmp_.path()).entryList({QStringLiteral("Pellory-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The connection is closed on return, which leaves one complete file in SQLite's default
    // journal mode, with no side files beside it.
    void makeDatabase(const QString& path, int rows = 2) const
    {
        Db db(path);
        db.exec("CREATE TABLE t(v TEXT)");
        for (int i = 0; i < rows; ++i)
            db.exec("INSERT INTO t VALUES ('row')");
    }

    // A database in write-ahead-log mode, kept open by writer: the row "checkpointed" in the file itself,
    // what the statements add in the log alone.
    static void writeWithLog(const Db& writer, const char* logged)
    {
        writer.exec("PRAGMA journal_mode=WAL");
        // Without this SQLite could move the log into the database by itself once the log has
        // grown enough, and the logged rows would no longer be in the log alone.
        writer.exec("PRAGMA wal_autocheckpoint=0");
        writer.exec("CREATE TABLE t(v TEXT)");
        writer.exec("INSERT INTO t VALUES ('checkpointed')");
        // Moves the table and its first row into the database and empties the log. What follows is
        // then all that the log holds, as long as the writer stays open: closing the last
        // connection would fold the log in and delete it.
        writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        writer.exec(logged);
    }

    // Counts in the row callback instead of with COUNT(*), so each row really is read from the
    // copy. The table's name goes into the statement's text because SQLite cannot bind a name to a
    // parameter.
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
        // The name carries the process's id and an upper-case UUID. Clearing leftovers depends on
        // this form: the id tells whether the owner has ended.
        const QRegularExpression form(
            QStringLiteral("^Pellory-%1-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                .arg(::getpid()));
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(QFileInfo(folder).path(), tmp_.path());
        // lstat does not follow links, so a link to a folder elsewhere would not pass for the
        // copy's folder.
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("History")});
        EXPECT_EQ(count(snapshot), 2);
        // A second snapshot of the same source, alive at the same time, must not share the first
        // one's folder, or the one destroyed first would take the other's files with it.
        SQLiteSnapshot second(source_);
        EXPECT_NE(second.folder(), folder);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(copyFolders().isEmpty());

    // Empty side files are enough, since they are copied for being there, whatever they hold. No
    // -journal exists, and so none is expected in the copy.
    QFile(source_ + QStringLiteral("-wal")).open(QIODevice::WriteOnly);
    QFile(source_ + QStringLiteral("-shm")).open(QIODevice::WriteOnly);
    SQLiteSnapshot withSides(source_);
    QStringList names = QDir(withSides.folder()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("History"), QStringLiteral("History-shm"), QStringLiteral("History-wal")}));
}

// Rows that exist only in the log must be found, yet reading them may not change a byte or a time
// stamp of the browser's files while its connection is open.
TEST_F(SQLiteSnapshotTest, SeesWalRowsAndLeavesTheOriginalsUntouched)
{
    Db writer(source_);
    writeWithLog(writer,
                 "BEGIN; INSERT INTO t VALUES ('only in wal 1'); INSERT INTO t VALUES ('only in wal 2'); COMMIT");
    // With an empty log the rows would be in the database itself, and the test would show nothing
    // about copying the log.
    ASSERT_GT(QFileInfo(source_ + QStringLiteral("-wal")).size(), 0);

    struct Original {
        QByteArray digest;
        struct stat info;
    };
    // Reads the file before taking its times, so an access time moved by this first read is
    // already part of the record that is compared later.
    const auto look = [](const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        Original o{QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), {}};
        ::stat(QFile::encodeName(path).constData(), &o.info);
        return o;
    };
    // The shared-memory index is included because a connection opened on the original would work
    // in that file, even just to read.
    const QStringList paths = {source_, source_ + QStringLiteral("-wal"), source_ + QStringLiteral("-shm")};
    QList<Original> before;
    for (const QString& path : paths)
        before.append(look(path));

    {
        SQLiteSnapshot snapshot(source_);
        QStringList values;
        // The pattern is bound to the placeholder and leaves out the row "checkpointed", so both
        // values can only come from the copied log.
        snapshot.query(QStringLiteral("SELECT v FROM t WHERE v LIKE ? ORDER BY rowid"), {QStringLiteral("only%")},
                       [&](const SQLiteSnapshot::Row& row) { values.append(row.text(0).value_or(QString())); });
        EXPECT_EQ(values, (QStringList{QStringLiteral("only in wal 1"), QStringLiteral("only in wal 2")}));
    }

    // The writer is idle between the two looks, so a difference would come from the snapshot. The
    // change time is compared too because, unlike the modification time, a program cannot simply
    // set it back after a write.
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
    // Adds a row after a copy, so the source no longer is what was copied and another attempt is
    // due. Starting from 2 rows, the first copy holds 2, the second 3 and the third 4; that third
    // copy is then used although the source has not settled.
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
    // With the hook gone the source holds still and one copy is enough. The count of attempts is
    // that of the latest snapshot, not a running total.
    SQLiteSnapshot steady(source_);
    EXPECT_EQ(SQLiteSnapshot::lastCopyAttempts(), 1);
}

// A database of gigabytes that holds kilobytes (a file grown by a hole, as a home copied from elsewhere
// may have) must cost kilobytes in the temporary folder, its log as much as itself.
TEST_F(SQLiteSnapshotTest, ACopyTakesNoMoreRoomThanTheSourcesData)
{
    // Both folders matter: the source's must be able to hold a hole, the copy's must be able to
    // keep it.
    if (!SparseFiles::holesWorkIn(files_.path()) || !SparseFiles::holesWorkIn(tmp_.path()))
        GTEST_SKIP() << "the temporary folder's file system keeps no holes or does not tell where they are "
                        "(SEEK_HOLE), so no copy can keep them";
    Db writer(source_);
    writeWithLog(writer, "INSERT INTO t VALUES ('in the log')");
    // 256 MB, added to the database and to the log alike.
    constexpr qint64 hole = qint64(256) << 20;
    qint64 sourceRoom = 0;
    for (const QString& path : {source_, source_ + QStringLiteral("-wal"), source_ + QStringLiteral("-shm")}) {
        // Growing a file by resizing adds length but no data. The database and the log stay
        // readable: SQLite reads a log only up to its last valid commit, so the zeros behind it
        // are ignored. The index keeps its size but counts towards the room.
        if (!path.endsWith(QStringLiteral("-shm"))) {
            ASSERT_TRUE(QFile(path).resize(QFileInfo(path).size() + hole));
        }
        sourceRoom += SparseFiles::room(path);
    }
    // Makes sure the sources really are sparse: together they must take less than 16 MB, a
    // sixteenth of one hole. Otherwise the comparison of room below would prove little.
    ASSERT_LT(sourceRoom, hole / 16);

    SQLiteSnapshot snapshot(source_);

    QStringList values;
    // Reads the rows before the room is measured, so what SQLite writes into the copy's folder to
    // open and read it is counted as well.
    snapshot.query(QStringLiteral("SELECT v FROM t ORDER BY rowid"), {},
                   [&](const SQLiteSnapshot::Row& row) { values.append(row.text(0).value_or(QString())); });
    EXPECT_EQ(values, (QStringList{QStringLiteral("checkpointed"), QStringLiteral("in the log")}));
    qint64 copyRoom = 0;
    for (const QFileInfo& file : QDir(snapshot.folder()).entryInfoList(QDir::Files))
        copyRoom += SparseFiles::room(file.filePath());
    // The copy's own index, which SQLite writes on opening it, is all the slack there is.
    EXPECT_LE(copyRoom, sourceRoom + (256 << 10)) << "the source takes " << sourceRoom;
    // The hole is kept, not cut off: the copied log has the full length of the original, 256 MB of
    // it without data.
    EXPECT_EQ(QFileInfo(snapshot.folder() + QStringLiteral("/History-wal")).size(),
              QFileInfo(source_ + QStringLiteral("-wal")).size());
}

// However slow the copy, the snapshot ends when its time is up, without another copy: the copy counts
// against the same time as the statements.
TEST_F(SQLiteSnapshotTest, TheTimeBoundCoversTheCopy)
{
    {
        // The table t stays empty until the second case inserts into it. The padding is twenty
        // random blobs of 1 MB, so the file is about 20 MB and too large for a single step. The
        // block closes the connection before anything is copied.
        Db db(source_);
        db.exec("CREATE TABLE t(v TEXT)");
        db.exec("CREATE TABLE padding(b BLOB)");
        // Several steps of copying.
        db.exec("INSERT INTO padding WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                "SELECT randomblob(1 << 20) FROM n");
    }
    // 300 ms, which the error's text below gives back as 0.3 seconds.
    const SQLiteSnapshot::Bounds bounds{std::chrono::milliseconds(300)};
    SQLiteSnapshot::setBounds(bounds);
    std::chrono::steady_clock::time_point start;
    // Takes until past the snapshot's time, which starts a moment after start.
    const auto takeAllTheTime = [&] {
        // Waits until 350 ms after start. The 50 ms beyond the bound make up for the snapshot's
        // clock starting later than the test's; without them the hook could return while some time
        // was still left.
        while (std::chrono::steady_clock::now() <= start + bounds.time + std::chrono::milliseconds(50))
            QThread::msleep(5);
    };
    int steps = 0;
    // A trial copy between the same two folders tells whether steps happen at all: a file system
    // that clones files calls the hook not once. The probe's name lacks the prefix of the copies,
    // so the check for leftovers does not see it.
    FileSystem::setCopyStepHook([&] { ++steps; });
    ASSERT_EQ(FileSystem::copyFile(source_, tmp_.path() + QStringLiteral("/probe")), 0);
    const bool clones = steps == 0;
    struct Case {
        const char* name;
        std::function<void()> stepHook;
        std::function<void()> afterCopyHook;
        int steps; // the step at which the copy is cut off, or -1 when it runs to its end
    } cases[] = {
        // The second step of the copy runs out of time: the copy goes no further.
        {"a slow copy",
         [&] {
             // The first step passes at full speed and the second outlasts the bound. Were the
             // copy to go on, a third step would raise the count to 3 and fail the check on steps.
             if (++steps == 2)
                 takeAllTheTime();
         },
         {},
         2},
        // A source that changes while it is copied would be copied again, but its time is up.
        {"a source that keeps changing", [&] { ++steps; },
         [&] {
             // The change alone would call for a second copy and the wait alone would end the
             // snapshot; together they show that the time is checked before copying again, so one
             // attempt is counted.
             Db(source_).exec("INSERT INTO t VALUES ('more')");
             takeAllTheTime();
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (clones && c.steps > 0) {
            std::cout << "Not tried: " << c.name << ", since the temporary folder's file system clones files, "
                      << "which takes no steps to make slow\n";
            continue;
        }
        // Clears the steps counted by the trial copy or by the case before.
        steps = 0;
        FileSystem::setCopyStepHook(c.stepHook);
        SQLiteSnapshot::setAfterCopyHook(c.afterCopyHook);
        // Set last, right before the snapshot, because the hooks measure their wait from it
        // through a reference.
        start = std::chrono::steady_clock::now();
        try {
            SQLiteSnapshot snapshot(source_);
            // Not a fatal failure, so the checks after the block and the other case still run.
            ADD_FAILURE() << "the snapshot ran out of time";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.which(), ReadError::Case::unreadable);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Couldn't read ") + source_ +
                                                    QStringLiteral(": the read ran longer than 0.3 seconds"));
            EXPECT_TRUE(error.isOutOfTime());
        }
        EXPECT_EQ(SQLiteSnapshot::lastCopyAttempts(), 1);
        // In the second case the copy runs to its end, and how many steps that takes is left open,
        // so only the cut-off copy has its steps compared.
        if (c.steps > 0) {
            EXPECT_EQ(steps, c.steps);
        }
        EXPECT_TRUE(copyFolders().isEmpty());
    }
}

TEST_F(SQLiteSnapshotTest, FailuresAreReadErrorsAndLeaveNoFolder)
{
    try {
        // The fixture made no database, so the source does not exist. The error names the source,
        // not a path in the temporary folder.
        SQLiteSnapshot missing(source_);
        FAIL() << "a missing source must throw";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), source_);
    }
    EXPECT_TRUE(copyFolders().isEmpty());

    QFile garbage(source_);
    garbage.open(QIODevice::WriteOnly);
    // A page of "x" lacks the header of an SQLite file. It copies without trouble, and only SQLite
    // refuses it.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QString folder;
    try {
        // Opening and counting share one try block, since the refusal may come at either; SQLite
        // can put off reading a file until the first statement. The error has to name the source
        // here too, not the copy that was refused.
        SQLiteSnapshot notADatabase(source_);
        folder = notADatabase.folder();
        count(notADatabase);
        FAIL() << "a copy that is no database must fail";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), source_);
    }
    EXPECT_TRUE(copyFolders().isEmpty());
}

TEST_F(SQLiteSnapshotTest, RejectedStatementsAndRowAccessors)
{
    {
        Db db(source_);
        db.exec("CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB)");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: read through one, it would
        // come back as 9007199254740992. So this value shows that integers keep all their 64 bits.
        db.exec("INSERT INTO t VALUES (9007199254740993, 2.5, 'ünï', x'0102')");
        db.exec("INSERT INTO t VALUES (NULL, NULL, NULL, x'')");
    }
    SQLiteSnapshot snapshot(source_);
    try {
        // The error joins the path of the source with SQLite's own message, so the reader of the
        // text learns the file and not just the missing table.
        snapshot.query(QStringLiteral("SELECT * FROM nowhere"), {}, [](const auto&) {});
        FAIL() << "a rejected statement must throw";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.errorDescription(),
                  QStringLiteral("Couldn't read ") + source_ + QStringLiteral(": no such table: nowhere"));
    }
    QList<std::tuple<qint64, double, std::optional<QString>, std::optional<QByteArray>>> rows;
    snapshot.query(QStringLiteral("SELECT i, r, s, b FROM t ORDER BY rowid"), {}, [&](const SQLiteSnapshot::Row& row) {
        rows.append({row.int64(0), row.doubleValue(1), row.text(2), row.blob(3)});
    });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], std::make_tuple(qint64(9007199254740993), 2.5, std::optional(QStringLiteral("ünï")),
                                       std::optional(QByteArray("\x01\x02", 2))));
    // A NULL number reads as 0 or 0.0, so a caller cannot tell it from a stored zero, while NULL
    // text is an empty optional. The blob of length zero also comes back as an empty optional,
    // just as a NULL would.
    EXPECT_EQ(rows[1], std::make_tuple(qint64(0), 0.0, std::optional<QString>(), std::optional<QByteArray>()));
}

// The stamp is empty for a missing file, the same for an untouched one and different after a
// write. SQLite writes whole pages and one more short row fits into an existing one, so the file's
// size alone need not show the change.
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

TEST_F(SQLiteSnapshotTest, RemoveLeftoversRemovesOnlyOwnCopyFoldersOfEndedProcesses)
{
    // Gets the id of a process that has surely ended: the child exits at once, and waiting for it
    // matters because an ended child keeps its id until it is collected. _exit leaves out the exit
    // handlers and buffers inherited from the test program.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);

    const QString uuid = QStringLiteral("-0F0E0D0C-0B0A-0908-0706-050403020100");
    const QString gone = QStringLiteral("Pellory-%1%2").arg(dead).arg(uuid);
    const QString goneToo = QStringLiteral("Pellory-%1-A0B1C2D3-E4F5-A6B7-C8D9-E0F1A2B3C4D5").arg(dead);
    // Each name misses the exact form or the ended owner in one way: a live process, another
    // prefix, no number, no UUID, text after it, lower-case letters. Process 0 is no real owner,
    // and 99999999999 does not fit into 32 bits, where cutting it down would make it some other
    // process's id.
    const QStringList keptFolders = {
        QStringLiteral("Pellory-%1%2").arg(::getpid()).arg(uuid), // this process's own
        QStringLiteral("Pellory-1") + uuid,                       // someone else's live process, or root's own
        QStringLiteral("Other-1") + uuid,
        QStringLiteral("Pellory-"),
        QStringLiteral("Pellory-abc-1"),
        QStringLiteral("Pellory-%1").arg(dead),
        QStringLiteral("Pellory-%1-x").arg(dead),
        QStringLiteral("Pellory-0") + uuid,
        QStringLiteral("Pellory-99999999999") + uuid,
        QStringLiteral("Pellory-%1%2-old").arg(dead).arg(uuid),
        QStringLiteral("Pellory-%1%2").arg(dead).arg(uuid.toLower()),
    };
    // A user's own files that merely share the prefix, and a file that has the copy folder's name.
    const QStringList keptFiles = {QStringLiteral("Pellory-notes.txt"), QStringLiteral("Pellory-report-2024.pdf"),
                                   QStringLiteral("Pellory-%1-11111111-2222-3333-4444-555555555555").arg(dead)};
    QDir dir(tmp_.path());
    for (const QString& name : keptFolders + QStringList{gone, goneToo})
        ASSERT_TRUE(dir.mkdir(name));
    for (const QString& name : keptFiles)
        ASSERT_TRUE(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
    // One of the two folders to be removed holds a file and the other is empty, so removal has to
    // cope with contents.
    QFile(dir.filePath(gone + QStringLiteral("/History"))).open(QIODevice::WriteOnly);
    // A link of the right form that points at something precious: neither the link nor its target goes.
    QTemporaryDir precious;
    QFile(precious.path() + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
    // Its name is of the right form and carries the ended process's id, so only its being a link
    // can spare it.
    const QString link = QStringLiteral("Pellory-%1-99999999-8888-7777-6666-555555555555").arg(dead);
    ASSERT_TRUE(QFile::link(precious.path(), dir.filePath(link)));

    SQLiteSnapshot::removeLeftovers();

    for (const QString& name : keptFolders + keptFiles)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    for (const QString& name : {gone, goneToo})
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    // Asks about the link itself, whereas exists() would follow it and answer for the target.
    EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(precious.path() + QStringLiteral("/keep")));
}

// The name fits and its process has ended, so the folder's owner is all that speaks against
// removing it. The test runs as root, who could delete the folder, so file permissions do not
// explain why it stays.
TEST_F(SQLiteSnapshotTest, RemoveLeftoversKeepsAnotherUsersFolder)
{
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const QString planted = tmp_.path() + QStringLiteral("/Pellory-%1-0F0E0D0C-0B0A-0908-0706-050403020100").arg(dead);
    ASSERT_TRUE(QDir().mkdir(planted));
    if (::chown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    SQLiteSnapshot::removeLeftovers();
    EXPECT_TRUE(QFileInfo(planted).isDir());
}

// A temporary folder that does not exist yet is made, with its missing parents, as private as the copies.
TEST_F(SQLiteSnapshotTest, AMissingTemporaryFolderIsMadeWithItsParents)
{
    makeDatabase(source_);
    // Two levels are missing, so the parent has to be made as well as the folder itself.
    const QString missing = tmp_.path() + QStringLiteral("/missing/deeper");
    qputenv("TMPDIR", QFile::encodeName(missing));
    {
        SQLiteSnapshot snapshot(source_);
        EXPECT_EQ(count(snapshot), 2);
    }
    for (const QString& made : {tmp_.path() + QStringLiteral("/missing"), missing}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &info), 0) << made.toStdString();
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask takes in the set-id and sticky bits besides the permissions, so the mode must
        // be exactly 0700, for the parent too.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << made.toStdString();
    }
    // The copy's own folder is gone again; the folders it went into stay.
    EXPECT_EQ(QDir(missing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// When the copy cannot be made, the error still concerns the source, but its text names the folder
// as TMPDIR gave it and the system's reason. Otherwise the browser's file would seem to be at
// fault.
TEST_F(SQLiteSnapshotTest, ATemporaryFolderThatIsNoFolderOrRefusedIsReportedAsTheCopysFault)
{
    makeDatabase(source_);
    const QString file = tmp_.path() + QStringLiteral("/file");
    QFile(file).open(QIODevice::WriteOnly);
    const QString readOnly = tmp_.path() + QStringLiteral("/read-only");
    ASSERT_TRUE(QDir().mkdir(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    struct Case {
        QString folder;
        const char* why;
        bool refusedToRootToo;
    };
    // The first case names a plain file as the temporary folder. The second asks for a folder
    // below that file, so it is making the missing folder that fails. The third exists but refuses
    // new entries.
    for (const Case& c :
         {Case{file, "Not a directory", true}, Case{file + QStringLiteral("/below"), "Not a directory", true},
          Case{readOnly, "Permission denied", false}}) {
        SCOPED_TRACE(c.why);
        if (!c.refusedToRootToo && ::geteuid() == 0)
            continue; // root writes into a read-only folder
        qputenv("TMPDIR", QFile::encodeName(c.folder));
        try {
            SQLiteSnapshot snapshot(source_);
            ADD_FAILURE() << "the copy cannot be made";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.which(), ReadError::Case::unreadable);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Couldn't read %1: the private copy in the temporary "
                                                               "folder %2 could not be made: %3")
                                                    .arg(source_, c.folder, QLatin1StringView(c.why)));
        }
    }
    // Nothing was made anywhere else instead, such as in the current folder.
    EXPECT_EQ(QDir().entryList({QStringLiteral("Pellory-*")}, QDir::AllEntries), QStringList());
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A log or journal may hold what the database needs to be read correctly, so failing to copy one
// fails the whole snapshot, and the error names that side file instead of the database.
TEST_F(SQLiteSnapshotTest, ASideFileThatExistsButCannotBeCopiedFailsTheSnapshot)
{
    makeDatabase(source_);
    // Folders and a named pipe stand in for files that exist but cannot be copied. Opening a pipe
    // normally waits for a writer, and none comes here, so the -journal case would hang if the
    // copy waited.
    struct Case {
        const char* suffix;
        std::function<void(const QString& path)> make;
        std::optional<const char*> reason; // none: the snapshot opens without that file
    } cases[] = {
        {"-wal", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, "Is a directory"},
        {"-journal", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "Invalid argument"},
        // SQLite rebuilds the shared-memory index from the log: the copy does without it.
        {"-shm", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const QString side = source_ + QLatin1StringView(c.suffix);
        c.make(side);
        try {
            SQLiteSnapshot snapshot(source_);
            EXPECT_FALSE(c.reason) << "the side file was skipped";
            EXPECT_EQ(count(snapshot), 2);
        } catch (const ReadError& error) {
            // Reaching this in the case without a reason means that the shared-memory index was
            // treated as necessary.
            ASSERT_TRUE(c.reason) << error.errorDescription().toStdString();
            EXPECT_EQ(error.which(), ReadError::Case::unreadable);
            EXPECT_EQ(error.errorDescription(),
                      QStringLiteral("Couldn't read %1: %2").arg(side, QLatin1StringView(*c.reason)));
        }
        EXPECT_TRUE(copyFolders().isEmpty());
        ::rmdir(QFile::encodeName(side).constData());
        // The side path is either a folder, which rmdir has just removed, or the pipe, which goes
        // here. It has to be gone before the next case, or its error could come first.
        QFile::remove(side);
    }
}

// A refused log is told apart from a broken one: the case is noAccess and the path is the log's,
// although the database itself can be read.
TEST_F(SQLiteSnapshotTest, ARefusedSideFileIsNoAccess)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    makeDatabase(source_);
    const QString wal = source_ + QStringLiteral("-wal");
    QFile(wal).open(QIODevice::WriteOnly);
    // No permissions at all, so even the owner is refused. The log is empty, but it exists, and
    // that is enough to fail the snapshot instead of leaving the log out.
    ASSERT_TRUE(QFile::setPermissions(wal, {}));
    try {
        SQLiteSnapshot snapshot(source_);
        ADD_FAILURE() << "a log that cannot be read must fail the snapshot";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.which(), ReadError::Case::noAccess);
        EXPECT_EQ(error.path(), wal);
    }
    EXPECT_TRUE(copyFolders().isEmpty());
}

// The exception starts in the caller's row callback, not in SQLite. The query must turn it into a
// ReadError that names the source, so it reaches the caller as the other failures do.
TEST_F(SQLiteSnapshotTest, RunningOutOfMemoryWhileGatheringRowsIsAReadError)
{
    makeDatabase(source_);
    SQLiteSnapshot snapshot(source_);
    try {
        snapshot.query(QStringLiteral("SELECT * FROM t"), {}, [](const auto&) { throw std::bad_alloc(); });
        ADD_FAILURE() << "the query must fail";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.errorDescription(),
                  QStringLiteral("Couldn't read ") + source_ + QStringLiteral(": out of memory"));
    }
}

} // namespace
