// The library over real browser files in a temporary home folder, through the real readers.
#include "ChromiumFixture.h"
#include "Ids.h"
#include "QtPrinters.h"
#include "SafariFixture.h"
#include "TempHome.h"

#include "library/Library.h"
#include "library/LibraryRead.h"
#include "sources/ReadBudget.h"
#include "sources/SQLiteSnapshot.h"

#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The context keeps its default readers, so a read goes all the way to the disk; SetUp replaces
// just the pool and the pause before a retry.
class LibraryRealFiles : public testing::Test {
protected:
    void SetUp() override
    {
        pool.setMaxThreadCount(2);
        context.pool = &pool;
        // Counts the pauses instead of sleeping through them. The counter is atomic and shared
        // because a read may call this from a pool thread, and copies of the callback must add to
        // the same count.
        context.pause = [pauses = pauses](std::chrono::milliseconds) { ++*pauses; };
    }

    Library::Snapshot readAll(const Library::Snapshot& previous = {})
    {
        return Library::readAll({}, std::nullopt, previous, context).result();
    }

    void writeChrome()
    {
        ChromiumFixture::writeLocalState(
            Source::Kind::chrome,
            {{QStringLiteral("Default"), ChromiumFixture::profileEntry(QStringLiteral("Person 1"))}});
        ChromiumFixture::writeBookmarks(
            chrome, {{QStringLiteral("bookmark_bar"),
                      ChromiumFixture::folder(QStringLiteral("1"), QStringLiteral("Bookmarks bar"),
                                              {ChromiumFixture::link(QStringLiteral("2"), QStringLiteral("Docs"),
                                                                     QStringLiteral("https://docs.example/"))})}});
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The visits are 60, 1 and 2 seconds old, so newest first gives the ids 2, 3, 1. Row 3 has
        // docs.example only inside its query string, which would catch a site search that looked
        // at the whole URL.
        ChromiumFixture::writeHistory(chrome,
                                      {{1, QStringLiteral("https://news.example/a"), QStringLiteral("News A"),
                                        ChromiumFixture::chromiumTime(now - 60'000), 3, 0},
                                       {2, QStringLiteral("https://www.docs.example/b"), QStringLiteral("Docs B"),
                                        ChromiumFixture::chromiumTime(now - 1000), 1, 0},
                                       {3, QStringLiteral("https://other.example/?u=https://docs.example/c"),
                                        QStringLiteral("Other"), ChromiumFixture::chromiumTime(now - 2000), 1, 0}});
        // Edge gets a profile entry but no history, bookmark or icon files.
        ChromiumFixture::writeLocalState(
            Source::Kind::edge, {{QStringLiteral("Default"), ChromiumFixture::profileEntry(QStringLiteral("Work"))}});
    }

    // Declared before the pool and so destroyed after it: QThreadPool's destructor waits for its
    // threads, and the home folder has to outlast a read that is still running.
    TempHome home;
    QThreadPool pool;
    Library::Context context;
    std::shared_ptr<std::atomic<int>> pauses = std::make_shared<std::atomic<int>>(0);
    const Source chrome = ChromiumFixture::source(Source::Kind::chrome, QStringLiteral("Default"));
};

TEST_F(LibraryRealFiles, ReadsChromeAndEdgeProfilesWithoutSafariWhereItIsAbsent)
{
    writeChrome();

    const Library::Snapshot snapshot = readAll();

    EXPECT_EQ(idsOf(snapshot.browserProfiles),
              (QStringList{QStringLiteral("chrome/Default"), QStringLiteral("edge/Default")}));
    EXPECT_EQ(idsOf(snapshot.sources), idsOf(snapshot.browserProfiles));
    EXPECT_EQ(idsOf(snapshot.history),
              (QStringList{QStringLiteral("chrome/Default/2"), QStringLiteral("chrome/Default/3"),
                           QStringLiteral("chrome/Default/1")}));
    EXPECT_EQ(idsOf(snapshot.bookmarks), QStringList{QStringLiteral("chrome/Default/2")});
    EXPECT_EQ(snapshot.bookmarks.first().folder, QStringLiteral("Bookmarks bar"));
    // A profile without files is read as empty: its entries exist, and there is neither a problem
    // nor a pause for a retry.
    EXPECT_TRUE(snapshot.bookmarkTrees.contains(QStringLiteral("edge/Default")));
    EXPECT_TRUE(snapshot.bookmarkTrees.value(QStringLiteral("edge/Default")).isEmpty());
    EXPECT_TRUE(snapshot.sourceFavicons.contains(QStringLiteral("edge/Default")));
    EXPECT_TRUE(snapshot.problems.isEmpty());
    EXPECT_FALSE(snapshot.safariBlocked);
    EXPECT_EQ(*pauses, 0);
}

TEST_F(LibraryRealFiles, ABrokenHistoryKeepsThePreviousRowsAndIsReadTwice)
{
    writeChrome();
    const Library::Snapshot previous = readAll();
    const QString historyPath = ChromiumFixture::profileFolder(chrome) + QStringLiteral("/History");
    // Spoiled only after the first read, so that previous holds good rows to fall back on.
    ChromiumFixture::writeFile(historyPath, QByteArray("this is no database, just some text of some length"));

    const Library::Snapshot snapshot = readAll(previous);

    EXPECT_EQ(idsOf(snapshot.history), idsOf(previous.history));
    const QString problem = snapshot.problems.value(chrome.id()).join(u'\n');
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Couldn't read "))) << problem.toStdString();
    // Both attempts fail, yet the problem is given once, as a single line.
    EXPECT_FALSE(problem.contains(u'\n')) << problem.toStdString();
    EXPECT_EQ(*pauses, 1);
    EXPECT_EQ(idsOf(snapshot.bookmarks), idsOf(previous.bookmarks));
}

// A history too slow to read in time is read once: copying it again a second later would take as long.
TEST_F(LibraryRealFiles, AHistoryThatRanOutOfTimeIsReadOnce)
{
    writeChrome();
    int historyReads = 0;
    // The init-capture copies the real reader before the assignment replaces it. Calling
    // context.readers.chromiumHistory inside the lambda would make the wrapper call itself without
    // end.
    context.readers.chromiumHistory = [&, real = context.readers.chromiumHistory](const Source& source,
                                                                                  const HistoryQuery& query) {
        ++historyReads;
        return real(source, query);
    };
    // Bounds hold for the thread that sets them: this read runs right here, not on the pool.
    SQLiteSnapshot::setBounds({std::chrono::milliseconds(0)});
    LoadBudget budget(ReadBudget::whole);
    const LibraryRead read = LibraryRead::of(chrome, {}, context, budget, 0);
    // Puts the default bounds back on this thread; with a bound of zero left in place, later reads
    // made directly on it would run out of time too.
    SQLiteSnapshot::setBounds({});

    // The bound of 0 ms appears in the text in seconds. The bookmarks read well, so the history
    // gives the only problem.
    EXPECT_EQ(read.problems, QStringList{QStringLiteral("Couldn't read ") + ChromiumFixture::profileFolder(chrome) +
                                         QStringLiteral("/History: the read ran longer than 0 seconds")});
    EXPECT_EQ(historyReads, 1);
    EXPECT_EQ(*pauses, 0);
}

TEST_F(LibraryRealFiles, SafariIsListedOnceItsFolderExists)
{
    QDir().mkpath(SafariFixture::folder());
    SafariFixture::writeHistory({{7, QStringLiteral("https://apple.example/"), 2}},
                                {{7, 700000000.0, QStringLiteral("Apple")}});

    const Library::Snapshot snapshot = readAll();

    ASSERT_EQ(idsOf(snapshot.sources), QStringList{QStringLiteral("safari")});
    EXPECT_EQ(idsOf(snapshot.history), QStringList{QStringLiteral("safari/7")});
    // Safari's bookmark file is read without an existence test: its absence is a problem, kept after one retry.
    const QString problem = snapshot.problems.value(QStringLiteral("safari")).join(u'\n');
    // Only the start is compared; the reason after the path is left open.
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Couldn't read ") + SafariFixture::folder() +
                                   QStringLiteral("/Bookmarks.plist")))
        << problem.toStdString();
    // A missing file is not a refusal, so Safari does not count as blocked.
    EXPECT_FALSE(snapshot.safariBlocked);
    EXPECT_EQ(*pauses, 1);

    // allProfiles goes by what is on disk at the time of the call: once the folder is removed,
    // Safari is no longer listed.
    EXPECT_TRUE(Library::allProfiles(std::nullopt).size() == 1);
    QDir(SafariFixture::folder()).removeRecursively();
    EXPECT_TRUE(Library::allProfiles(std::nullopt).isEmpty());
}

TEST_F(LibraryRealFiles, SearchesHistoryOfEverySourceForASite)
{
    writeChrome();
    const Library::Snapshot snapshot = readAll();

    const HistoryResults results =
        Library::history(HistoryQuery::matching(QString(), QStringLiteral("docs.example")), snapshot.sources, context)
            .result();

    EXPECT_EQ(idsOf(results.items), QStringList{QStringLiteral("chrome/Default/2")});
    // A single match stays below the query's limit, so nothing was cut off.
    EXPECT_FALSE(results.isCapped);
}

} // namespace
