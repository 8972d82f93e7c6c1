// Each reader charges what it is about to hold to the budget of the read, and fails as unreadable, naming
// its file, before it passes it; a failed part gives its charges back. Small budgets keep the files small.
#include "ChromiumFixture.h"
#include "PlistShapes.h"
#include "ReadFailure.h"
#include "SafariFixture.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "sources/ChromiumReader.h"
#include "sources/ReadBudget.h"
#include "sources/SafariReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace ChromiumFixture;

constexpr qint64 megabyte = qint64(1) << 20;
const QString overFour = QStringLiteral("reading it would take more than 4 MB of memory");

TEST(ReadBudget, EveryReaderFailsBeforeItPassesTheBudgetNamingItsFile)
{
    const char* const sixteen = "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 16) ";
    // Sixteen titles of 512 KB: 8 MB of text, which the items would hold four times over.
    const QString halfMegabyte = QStringLiteral("replace(hex(zeroblob(262144)), '0', 'x')");
    struct Case {
        const char* name;
        std::function<QString()> write; // the file's path
        std::function<void()> read;
    };
    const Case cases[] = {
        {"Chrome history",
         [&] {
             const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
             const QString path = profileFolder(profile) + QStringLiteral("/History");
             TestDatabase(path).exec(QStringLiteral("CREATE VIEW urls AS %1 SELECT i AS id, 'https://a.example/' AS "
                                                    "url, %2 AS title, 13300000000000000 + i AS last_visit_time, 1 "
                                                    "AS visit_count, 0 AS hidden FROM r")
                                         .arg(QLatin1StringView(sixteen), halfMegabyte));
             return path;
         },
         [] {
             ChromiumReader::history(source(Source::Kind::chrome, QStringLiteral("Default")), HistoryQuery::recent());
         }},
        {"Safari history",
         [&] {
             const QString path = SafariFixture::folder() + QStringLiteral("/History.db");
             TestDatabase(path).exec(
                 QStringLiteral("CREATE VIEW history_items AS %1 SELECT i AS id, 'https://a.example/' || i AS url, 1 "
                                "AS visit_count FROM r; CREATE VIEW history_visits AS %1 SELECT i AS history_item, "
                                "i AS visit_time, %2 AS title FROM r")
                     .arg(QLatin1StringView(sixteen), halfMegabyte));
             return path;
         },
         [] { SafariReader::history(Source::safari(), HistoryQuery::recent()); }},
        {"Safari bookmarks that expand",
         [] {
             // A binary list of 256 KB: an array whose 32 elements are one text of 256 KB, copied for each.
             using namespace PlistShapes;
             return SafariFixture::writeBookmarkBytes(
                 binary({array(QList<quint32>(32, 1)), text(QByteArray(256 << 10, 'x'))}));
         },
         [] { SafariReader::bookmarks(Source::safari()); }},
        {"Chrome bookmarks of many small nodes",
         [] {
             // 400 KB of JSON, which parses well within the budget; the nodes it makes do not.
             QJsonArray links;
             for (int i = 0; i < 8000; ++i)
                 links.append(link(QString::number(i + 2), {}, QStringLiteral("u")));
             const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
             writeBookmarks(profile, {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), {}, links)}});
             return profileFolder(profile) + QStringLiteral("/Bookmarks");
         },
         [] { ChromiumReader::bookmarks(source(Source::Kind::chrome, QStringLiteral("Default"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const QString path = c.write();
        const ReadBudget budget(4 * megabyte);

        const ReadError error = readErrorOf(c.read);

        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(error.reason(), overFour);
    }
}

TEST(ReadBudget, AValueLargerThanAnyBrowserKeepsIsRefusedByTheDatabase)
{
    // One title of 5 MB, which no browser stores; the budget itself would take it.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
    const QString path = profileFolder(profile) + QStringLiteral("/History");
    TestDatabase(path).exec(QStringLiteral("CREATE VIEW urls AS SELECT 1 AS id, 'https://a.example/' AS url, "
                                           "replace(hex(zeroblob(2621440)), '0', 'x') AS title, 13300000000000000 "
                                           "AS last_visit_time, 1 AS visit_count, 0 AS hidden"));

    const ReadError error = readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); });

    EXPECT_EQ(error.which(), ReadError::Case::unreadable);
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.reason(), QStringLiteral("string or blob too big"));
}

TEST(ReadBudget, AFailedPartGivesItsChargesBack)
{
    // Under one budget of 4 MB: a history that fails after taking 3 MB, then bookmarks that need 2 MB.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
    TestDatabase(profileFolder(profile) + QStringLiteral("/History"))
        .exec(QStringLiteral("CREATE VIEW urls AS WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                             "WHERE i < 5) SELECT i AS id, 'https://a.example/' AS url, "
                             "replace(hex(zeroblob(131072)), '0', 'x') AS title, 13300000000000000 + i AS "
                             "last_visit_time, 1 AS visit_count, 0 AS hidden FROM r"));
    writeBookmarks(profile,
                   {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                            {link(QStringLiteral("2"), QString(200 << 10, u'x'),
                                                                  QStringLiteral("https://a.example/"))})}});
    const ReadBudget budget(4 * megabyte);

    EXPECT_EQ(readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); }).reason(), overFour);
    EXPECT_EQ(ChromiumReader::bookmarks(profile).value(0).bookmarkCount(), 1);
}

TEST(ReadBudget, AParsedFileIsGivenBackOnceItsNodesAreBuilt)
{
    // Under one budget of 4 MB: bookmarks whose parse takes 2.4 MB and whose nodes keep 1.2 MB of it, then
    // a history of 2.1 MB, which fits only beside the nodes.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
    writeBookmarks(profile,
                   {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                            {link(QStringLiteral("2"), QString(300 << 10, u'x'),
                                                                  QStringLiteral("https://a.example/"))})}});
    TestDatabase(profileFolder(profile) + QStringLiteral("/History"))
        .exec(QStringLiteral("CREATE VIEW urls AS WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                             "WHERE i < 4) SELECT i AS id, 'https://a.example/' AS url, "
                             "replace(hex(zeroblob(65536)), '0', 'x') AS title, 13300000000000000 + i AS "
                             "last_visit_time, 1 AS visit_count, 0 AS hidden FROM r"));
    const ReadBudget budget(4 * megabyte);

    EXPECT_EQ(ChromiumReader::bookmarks(profile).value(0).bookmarkCount(), 1);
    EXPECT_EQ(ChromiumReader::history(profile, HistoryQuery::recent()).size(), 4);
}

} // namespace

namespace {

// Runs work on a thread of its own; the result is whether it ended without a ReadError.
std::future<bool> onThread(std::function<void()> work)
{
    return std::async(std::launch::async, [work = std::move(work)] {
        try {
            work();
            return true;
        } catch (const ReadError&) {
            return false;
        }
    });
}

// Polls until done says so, for at most ten seconds.
bool eventually(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

// Memory that a read holds only for a while (a file while it is parsed) is waited for by the others, not
// failed: a share of the budget is no limit while the budget has room.
TEST(LoadBudget, AChargeWaitsWhileAnotherReadMayGiveItsMemoryBack)
{
    LoadBudget load(4 * megabyte);
    std::promise<void> charged;
    std::promise<void> giveBack;
    std::future<bool> parsing = onThread([&] {
        const ReadBudget read(load, 0);
        ReadBudget::Use use;
        use.charge(3 * megabyte, QStringLiteral("first"));
        charged.set_value();
        giveBack.get_future().wait();
        use.release(3 * megabyte);
    });
    charged.get_future().wait();
    bool held = false;
    std::future<bool> waiting = onThread([&] {
        const ReadBudget read(load, 1);
        ReadBudget::Use use;
        use.charge(2 * megabyte, QStringLiteral("second"));
        held = read.spent() == 2 * megabyte;
    });

    ASSERT_TRUE(eventually([&] { return load.waiting() == 1; }));
    giveBack.set_value();

    EXPECT_TRUE(parsing.get());
    EXPECT_TRUE(waiting.get());
    EXPECT_TRUE(held);
    EXPECT_EQ(load.peak(), 3 * megabyte);
}

// When every running read waits for room that none of them will give back, the last in the sources'
// order gives way (and is read again later), whichever thread came first; a read alone whose room only
// the reads before it hold fails that charge and goes on.
TEST(LoadBudget, WhenEveryReadWaitsTheLastInOrderGivesWay)
{
    for (const qsizetype waitsFirst : {0, 1}) {
        SCOPED_TRACE(waitsFirst == 0 ? "the first waits first" : "the last waits first");
        LoadBudget load(4 * megabyte);
        std::promise<void> firstCharged;
        std::promise<void> lastCharged;
        std::promise<void> go;
        const std::shared_future<void> started = go.get_future().share();
        bool lastCrowdedOut = false;
        const auto reading = [&](qsizetype rank, std::promise<void>& charged, bool* crowdedOut) {
            return onThread([&, rank, crowdedOut] {
                const ReadBudget read(load, rank);
                try {
                    ReadBudget::Use use;
                    use.charge(2 * megabyte, QStringLiteral("file"));
                    charged.set_value();
                    started.wait();
                    // The other one asks once this one waits.
                    if (rank != waitsFirst && !eventually([&] { return load.waiting() == 1; }))
                        ADD_FAILURE() << "the other read never waited";
                    use.charge(megabyte, QStringLiteral("file"));
                } catch (const ReadError&) {
                    if (crowdedOut)
                        *crowdedOut = read.crowdedOut();
                    throw;
                }
            });
        };
        std::future<bool> first = reading(0, firstCharged, nullptr);
        std::future<bool> last = reading(1, lastCharged, &lastCrowdedOut);
        firstCharged.get_future().wait();
        lastCharged.get_future().wait();
        go.set_value();

        EXPECT_TRUE(first.get());
        EXPECT_FALSE(last.get());
        EXPECT_TRUE(lastCrowdedOut);
        EXPECT_EQ(load.spent(), 3 * megabyte);
    }

    LoadBudget load(4 * megabyte);
    load.take(3 * megabyte); // what a kept read holds
    const ReadBudget read(load, 0);
    ReadBudget::Use use;
    const ReadError error = readErrorOf([&] { use.charge(2 * megabyte, QStringLiteral("alone")); });
    EXPECT_EQ(error.reason(), QStringLiteral("reading it would take more than 1 MB of memory"));
    EXPECT_FALSE(read.crowdedOut());
    use.charge(megabyte, QStringLiteral("alone"));
    EXPECT_EQ(load.spent(), 4 * megabyte);
}
