/*
 * Changes real files in a temporary folder and checks which paths FileEvents reports, and in what
 * batches. The fixture starts a stream over some folders and collects each changed() signal in one
 * list; the tests then run the event loop until a wanted path turns up. That list keeps growing,
 * so a test clears it before it repeats a change to a path already reported. To show that
 * something is not reported, a test first waits for an event that must come, or for several
 * latencies.
 */
#include "platform/FileEvents.h"

#include "EventWait.h"
#include "Sanitizers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {
// How long a stream gathers changes before it delivers them as a batch; the quiet periods below
// are multiples of it.
constexpr auto latency = 50ms;

// Appends, so an existing file really changes and a missing one is created.
void write(const QString& path, const QByteArray& data = QByteArrayLiteral("x"))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << qPrintable(path);
    file.write(data);
}

class FileEventsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& relative) const { return dir.path() + u'/' + relative; }
    void mkpath(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }

    // The folders need not exist yet. Tests change files as soon as this returns, so create() has
    // to have its watches in place by then. A second call replaces the stream and destroys the
    // former one.
    void start(const QStringList& relativeFolders, std::chrono::milliseconds wait = latency)
    {
        QStringList folders;
        for (const QString& folder : relativeFolders)
            folders.append(path(folder));
        events = FileEvents::create(folders, wait);
        QObject::connect(events.get(), &FileEvents::changed, &context,
                         [this](const QStringList& paths) { batches.append(paths); });
    }

    // Waits until some batch holds the path; later batches are kept for the next wait.
    bool delivered(const QString& relative)
    {
        // Looks through all batches since the last clear, so the order in which paths arrive does
        // not matter and a path that came early is still found.
        const QString wanted = path(relative);
        return EventWait::until([&] {
            for (const QStringList& batch : std::as_const(batches))
                if (batch.contains(wanted))
                    return true;
            return false;
        });
    }

    QTemporaryDir dir;
    QObject context;
    std::unique_ptr<FileEvents> events;
    QList<QStringList> batches;
};

TEST_F(FileEventsTest, ReportsWritesInsideAFolderAndOneLevelBelow)
{
    mkpath(QStringLiteral("Chrome/Default"));
    mkpath(QStringLiteral("Safari"));
    write(path(QStringLiteral("Chrome/Default/History")));
    write(path(QStringLiteral("Safari/History.db")));
    start({QStringLiteral("Chrome"), QStringLiteral("Safari")});

    write(path(QStringLiteral("Chrome/Default/History")));
    write(path(QStringLiteral("Safari/History.db")));
    EXPECT_TRUE(delivered(QStringLiteral("Chrome/Default/History")));
    EXPECT_TRUE(delivered(QStringLiteral("Safari/History.db")));

    batches.clear();
    // A removal is reported under the path of the file that is gone, just like a write.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Safari/History.db"))));
    EXPECT_TRUE(delivered(QStringLiteral("Safari/History.db")));

    // A browser keeps its database open: a write counts before any close.
    QFile database(path(QStringLiteral("Chrome/Default/History")));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly | QIODevice::Append));
    batches.clear();
    database.write("y");
    // QFile buffers what it writes. Flushing hands the byte to the system while the file stays
    // open, which is the situation to test.
    ASSERT_TRUE(database.flush());
    EXPECT_TRUE(delivered(QStringLiteral("Chrome/Default/History")));
}

TEST_F(FileEventsTest, ABurstIsOneBatchWithEachPathOnce)
{
    mkpath(QStringLiteral("Chrome/Default"));
    start({QStringLiteral("Chrome")});

    for (int i = 0; i < 5; ++i) {
        write(path(QStringLiteral("Chrome/Default/History")));
        write(path(QStringLiteral("Chrome/Default/History-wal")));
    }
    ASSERT_TRUE(delivered(QStringLiteral("Chrome/Default/History-wal")));
    // Three latencies, 150 ms, are enough for a second batch to arrive if the burst had been
    // split.
    EventWait::spin(latency * 3);

    ASSERT_EQ(batches.size(), 1);
    const QStringList expected{path(QStringLiteral("Chrome/Default/History")),
                               path(QStringLiteral("Chrome/Default/History-wal"))};
    // Ten writes shrink to two paths. Their order here is both the alphabetical one and that of
    // the first writes, so either rule would satisfy the test.
    EXPECT_EQ(batches.first(), expected);
}

TEST_F(FileEventsTest, ReportsANewProfileFolderAndWatchesIt)
{
    mkpath(QStringLiteral("Chrome"));
    start({QStringLiteral("Chrome")});

    mkpath(QStringLiteral("Chrome/Profile 1"));
    // The file may be there before the new folder is watched, and its creation then raises no
    // event of its own. It must be reported all the same.
    write(path(QStringLiteral("Chrome/Profile 1/History")));
    EXPECT_TRUE(delivered(QStringLiteral("Chrome/Profile 1")));
    EXPECT_TRUE(delivered(QStringLiteral("Chrome/Profile 1/History")));

    batches.clear();
    // Written after the folder itself was reported, so this one shows that the new folder is
    // watched from then on.
    write(path(QStringLiteral("Chrome/Profile 1/Bookmarks")));
    EXPECT_TRUE(delivered(QStringLiteral("Chrome/Profile 1/Bookmarks")));
}

TEST_F(FileEventsTest, ReportsAFileReplacedByRename)
{
    mkpath(QStringLiteral("Chrome/Default"));
    write(path(QStringLiteral("Chrome/Default/Bookmarks")));
    start({QStringLiteral("Chrome")});

    write(path(QStringLiteral("Chrome/Default/Bookmarks.tmp")), QByteArrayLiteral("{}"));
    // The system call replaces an existing target in one step, whereas QFile::rename refuses to.
    // The target is not written to, so the move alone must bring its path into a batch.
    ASSERT_EQ(::rename(QFile::encodeName(path(QStringLiteral("Chrome/Default/Bookmarks.tmp"))).constData(),
                       QFile::encodeName(path(QStringLiteral("Chrome/Default/Bookmarks"))).constData()),
              0);
    EXPECT_TRUE(delivered(QStringLiteral("Chrome/Default/Bookmarks")));
}

TEST_F(FileEventsTest, WatchesAFolderCreatedAfterStart)
{
    // Neither .config nor google-chrome exists at the start, so the stream has to follow the path
    // from home downwards as its parts appear. The next mkpath makes three levels at once, leaving
    // little time between them.
    mkpath(QStringLiteral("home"));
    start({QStringLiteral("home/.config/google-chrome")});

    mkpath(QStringLiteral("home/.config/google-chrome/Default"));
    write(path(QStringLiteral("home/.config/google-chrome/Default/History")));
    EXPECT_TRUE(delivered(QStringLiteral("home/.config/google-chrome")));
    EXPECT_TRUE(delivered(QStringLiteral("home/.config/google-chrome/Default/History")));

    batches.clear();
    write(path(QStringLiteral("home/.config/google-chrome/Default/History")));
    write(path(QStringLiteral("home/.config/google-chrome/Local State")));
    EXPECT_TRUE(delivered(QStringLiteral("home/.config/google-chrome/Default/History")));
    EXPECT_TRUE(delivered(QStringLiteral("home/.config/google-chrome/Local State")));
}

TEST_F(FileEventsTest, KeepsWatchingAFolderRemovedAndMadeAgain)
{
    mkpath(QStringLiteral("Safari"));
    write(path(QStringLiteral("Safari/History.db")));
    start({QStringLiteral("Safari")});

    ASSERT_TRUE(QDir(path(QStringLiteral("Safari"))).removeRecursively());
    EXPECT_TRUE(delivered(QStringLiteral("Safari/History.db")));

    batches.clear();
    // The folder has its old name but is a new one to the system, and an inotify watch stays with
    // the old. The stream has to notice the return and watch afresh.
    mkpath(QStringLiteral("Safari"));
    write(path(QStringLiteral("Safari/Bookmarks.plist")));
    EXPECT_TRUE(delivered(QStringLiteral("Safari/Bookmarks.plist")));

    batches.clear();
    // A second change, after the first was delivered, shows that the renewed watch lasts.
    write(path(QStringLiteral("Safari/History.db")));
    EXPECT_TRUE(delivered(QStringLiteral("Safari/History.db")));
}

TEST_F(FileEventsTest, IgnoresFilesDeeperThanOneLevelAndOutsideTheFolders)
{
    mkpath(QStringLiteral("Chrome/Default/Cache"));
    mkpath(QStringLiteral("Other"));
    start({QStringLiteral("Chrome")});

    write(path(QStringLiteral("Chrome/Default/Cache/data_0")));
    write(path(QStringLiteral("Other/History")));
    // The one write that must be reported comes last. Once it has arrived and three more latencies
    // have passed, the two before it would have shown up as well.
    write(path(QStringLiteral("Chrome/Default/History")));
    ASSERT_TRUE(delivered(QStringLiteral("Chrome/Default/History")));
    EventWait::spin(latency * 3);

    for (const QStringList& batch : std::as_const(batches)) {
        EXPECT_FALSE(batch.contains(path(QStringLiteral("Chrome/Default/Cache/data_0"))));
        EXPECT_FALSE(batch.contains(path(QStringLiteral("Other/History"))));
    }
}

TEST_F(FileEventsTest, DeliversNothingAfterItIsDestroyed)
{
    mkpath(QStringLiteral("Chrome/Default"));
    // Two more streams over the same folder: a quick one shows when the events have been read (and so
    // are held by the stream under test), a slow one when they would have been delivered.
    const auto stream = [&](std::chrono::milliseconds wait, QList<QStringList>& into) {
        std::unique_ptr<FileEvents> events = FileEvents::create({path(QStringLiteral("Chrome"))}, wait);
        QObject::connect(events.get(), &FileEvents::changed, &context,
                         [&into](const QStringList& paths) { into.append(paths); });
        return events;
    };
    // The first round leaves the stream alive and proves that it would deliver; without it,
    // silence in the second round would mean nothing.
    for (const bool destroyed : {false, true}) {
        batches.clear();
        QList<QStringList> quickBatches, slowBatches;
        // The three latencies are far apart: the quick stream delivers after about 10 ms, this one
        // would after 300 ms, and the slow one after 900 ms. The stream is thus destroyed while it
        // holds the event, and the check comes well after its time.
        start({QStringLiteral("Chrome")}, 300ms);
        const std::unique_ptr<FileEvents> quick = stream(10ms, quickBatches);
        const std::unique_ptr<FileEvents> slow = stream(900ms, slowBatches);

        write(path(QStringLiteral("Chrome/Default/History")));
        ASSERT_TRUE(EventWait::until([&] { return !quickBatches.isEmpty(); }));
        EXPECT_TRUE(batches.isEmpty()); // held for the latency
        if (destroyed)
            events.reset();
        ASSERT_TRUE(EventWait::until([&] { return !slowBatches.isEmpty(); }));
        EXPECT_EQ(batches.isEmpty(), destroyed);
    }
}

TEST(FileEventsStart, SaysWhyWhenTheSystemGivesNoStream)
{
    if (builtWithSanitizers)
        GTEST_SKIP() << "the sanitizer runtime needs the descriptors this test uses up";
    QTemporaryDir dir;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // With every file descriptor this process may have in use, the system has no stream to give.
    rlimit low = limit;
    // Lowers the soft limit alone, since an unprivileged process could not raise the hard one
    // again. At most 1024 descriptors keeps the loop below short, and min avoids going above the
    // present limit.
    low.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    // Ends when dup gives -1, which happens once no descriptor is left.
    for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;)
        taken.push_back(fd);
    const std::unique_ptr<FileEvents> refused = FileEvents::create({dir.path()}, latency);
    // The descriptors and the limit are restored before anything is checked, because the checks
    // and the second stream need to open files again.
    for (const int fd : taken)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    // create() returns an object even when it gets no stream; the reason is in failure(), which is
    // empty on success.
    EXPECT_TRUE(refused->failure().contains(QStringLiteral("inotify"))) << refused->failure().toStdString();

    EXPECT_EQ(FileEvents::create({dir.path()}, latency)->failure(), QString());
}

TEST_F(FileEventsTest, MayBeDroppedByItsReceiver)
{
    mkpath(QStringLiteral("Chrome/Default"));
    start({QStringLiteral("Chrome")});
    // Connected after the fixture's own slot, and Qt calls slots in the order of connection. The
    // batch is therefore recorded first, and then the stream is destroyed in the middle of its own
    // signal.
    QObject::connect(events.get(), &FileEvents::changed, &context, [this] { events.reset(); });

    write(path(QStringLiteral("Chrome/Default/History")));
    ASSERT_TRUE(EventWait::until([&] { return !events; }));
    EventWait::spin(latency * 2);
    // One batch was recorded before the stream went, and two further latencies brought no other.
    EXPECT_EQ(batches.size(), 1);
}
} // namespace
