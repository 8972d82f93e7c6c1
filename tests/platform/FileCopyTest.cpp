// The private copy of a browser's file: it keeps the source's holes, holds the same bytes, and stops
// when its time is up.
#include "SparseFiles.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace {

using namespace std::chrono_literals;
constexpr qint64 mib = 1 << 20;

// A file that cannot be opened yields a word instead of no bytes, so a missing copy does not pass
// for a copy of the empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

class FileCopyTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The hook is shared by all copies in the process, and the one set below refers to local
    // variables of its test. It has to be gone before another test copies a file; TearDown also
    // runs after a failed assertion.
    void TearDown() override { FileSystem::setCopyStepHook({}); }
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }

    QTemporaryDir dir_;
};

TEST_F(FileCopyTest, HolesStayHolesAndEveryByteArrives)
{
    if (!SparseFiles::holesWorkIn(dir_.path()))
        GTEST_SKIP() << "the file system of " << qPrintable(dir_.path())
                     << " keeps no holes or does not tell where they are (SEEK_HOLE), so no copy can keep them";
    const QByteArray head(20000, 'h');
    const QByteArray middle(5000, 'm');
    const QByteArray tail(4096, 't');
    struct Case {
        const char* name;
        qint64 size;
        // Each piece is an offset and the bytes written there; what no piece covers up to size is
        // meant to be a hole.
        QList<QPair<qint64, QByteArray>> pieces;
    };
    const Case cases[] = {
        {"hole at the end", 64 * mib, {{0, head}}},
        {"holes between the data", 64 * mib + 4096, {{0, head}, {32 * mib + 100, middle}, {64 * mib, tail}}},
        {"hole at the start", 64 * mib, {{48 * mib, middle}}},
        {"nothing but a hole", 64 * mib, {}},
        {"no hole", qint64(head.size()), {{0, head}}},
        {"empty", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(QString::fromLatin1(c.name));
        const QString copy = source + QStringLiteral(" copy");
        SparseFiles::write(source, c.size, c.pieces);

        // Starts as true, so the false expected below has to come from copyFile.
        bool atTarget = true;
        ASSERT_EQ(FileSystem::copyFile(source, copy, &atTarget), 0);

        EXPECT_FALSE(atTarget);
        EXPECT_EQ(QFileInfo(copy).size(), c.size);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a failure, up
        // to 64 MiB each.
        EXPECT_TRUE(contents(copy) == contents(source));
        // A little slack for the blocks that map a file's extents.
        EXPECT_LE(SparseFiles::room(copy), SparseFiles::room(source) + 64 * 1024)
            << "source takes " << SparseFiles::room(source);
        QFile::remove(source);
        QFile::remove(copy);
    }
}

TEST_F(FileCopyTest, ACopyStopsAtItsFirstStepAfterTheDeadline)
{
    // Enough data for several steps of the copy.
    const QString source = path(QStringLiteral("History"));
    QByteArray data(20 * mib, 0);
    // The first term repeats every 256 bytes, so by itself it would make all 4096-byte blocks
    // alike. The second adds one per block: byte 0 is 0 and byte 4096 is 1, so exchanged
    // neighbouring blocks are noticed.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 4096);
    SparseFiles::write(source, data.size(), {{0, data}});
    int steps = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    int slowStep = 0; // the step before which the copy takes until its deadline
    // Counts the steps from 1 and holds up the chosen one until the deadline has passed. A
    // slowStep of 0 matches no step, so deadline is not read while it is still empty.
    FileSystem::setCopyStepHook([&] {
        if (++steps == slowStep)
            while (std::chrono::steady_clock::now() < *deadline)
                QThread::msleep(5);
    });

    // A run with ample time shows how many steps this file takes, and whether it takes any here.
    ASSERT_EQ(
        FileSystem::copyFile(source, path(QStringLiteral("whole")), nullptr, std::chrono::steady_clock::now() + 1h), 0);
    if (steps == 0)
        GTEST_SKIP() << "the file system cloned the file, which takes no steps to cut off";
    // With three steps or more, a stop at the second one is certain to leave data uncopied.
    EXPECT_GE(steps, 3);
    EXPECT_TRUE(contents(path(QStringLiteral("whole"))) == data);

    struct Case {
        const char* name;
        int slowStep;
        std::chrono::milliseconds timeLeft;
    };
    // In the first case the time is up at once, yet the hook is still called once, hence max(0, 1)
    // = 1. In the second, step 1 has 500 ms to finish and the hook delays step 2 past the
    // deadline, so the count ends at 2.
    for (const Case& c : {Case{"time up before the copy", 0, 0ms}, Case{"time up after the first step", 2, 500ms}}) {
        SCOPED_TRACE(c.name);
        const QString copy = path(QString::fromLatin1(c.name));
        steps = 0;
        slowStep = c.slowStep;
        deadline = std::chrono::steady_clock::now() + c.timeLeft;
        bool atTarget = true;

        EXPECT_EQ(FileSystem::copyFile(source, copy, &atTarget, deadline), ETIMEDOUT);

        EXPECT_FALSE(atTarget) << "the time is no fault of the temporary folder";
        EXPECT_EQ(steps, std::max(c.slowStep, 1));
        // QFileInfo gives size 0 for a missing file, so this holds whether the cut-off copy is
        // left behind or removed.
        EXPECT_LT(QFileInfo(copy).size(), data.size());
    }
}

} // namespace
