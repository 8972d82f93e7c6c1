// The store's loads: one loop at a time, requests made meanwhile merged into exactly one more pass.
#include "EventWait.h"
#include "Ids.h"
#include "StoreHarness.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Two profiles with one visit each and slow readers, so that a test can act while a pass is still
// running.
class LibraryLoad : public testing::Test {
protected:
    void SetUp() override { configure(harness.browsers); }

    void configure(FakeBrowsers& browsers) const
    {
        browsers.chromiumProfiles = {p0, p1};
        for (const Source& source : {p0, p1}) {
            browsers.sources[source.id()].history = {visit(source, 1, QStringLiteral("https://a.example/"), 100)};
            // Long enough that the test's next request certainly comes while the pass still reads.
            browsers.sources[source.id()].delay = 40ms;
        }
    }

    int reads(const Source& source) const { return harness.browsers.calls(QStringLiteral("history"), source.id()); }

    StoreHarness harness;
    const Source p0 = chromeSource(QStringLiteral("Profile 0"));
    const Source p1 = chromeSource(QStringLiteral("Profile 1"));
};

TEST_F(LibraryLoad, StartQueuesTheFirstFullLoadAndCleansUpInTheBackground)
{
    const std::unique_ptr<Library> library = harness.make();
    // Attached before start so that the log holds every signal from the first load on.
    SignalLog log(*library);

    library->start();
    EXPECT_FALSE(library->isLoading()) << "the first load waits for the event loop";
    EXPECT_EQ(library->generation(), 0);

    ASSERT_TRUE(StoreHarness::loaded(*library, 1));
    // The order matters to listeners: the snapshot is announced before the generation, both before
    // loading ends, and the menu's signals come last.
    EXPECT_EQ(log.entries,
              (QStringList{QStringLiteral("isLoading=true"), QStringLiteral("snapshot"), QStringLiteral("generation=1"),
                           QStringLiteral("lastLoaded"), QStringLiteral("isLoading=false"),
                           QStringLiteral("menuRecent"), QStringLiteral("menuUpdated")}));
    EXPECT_EQ(idsOf(library->snapshot().sources), (QStringList{p0.id(), p1.id()}));
    EXPECT_EQ(library->lastLoaded(), harness.now);
    EXPECT_EQ(library->menuUpdated(), harness.now);
    // The cleanup runs apart from the load and may end after it, so its counter is waited for.
    EXPECT_TRUE(EventWait::until([&] { return harness.leftoverRemovals->load() == 1; }));
}

TEST_F(LibraryLoad, RequestsDuringALoadAreMergedIntoExactlyOneMorePass)
{
    // Every case starts after a full first load, which read each profile once.
    struct Case {
        const char* name;
        // No value asks for every source, a set asks for those ids, and an empty set asks for
        // nothing.
        std::optional<QSet<QString>> first;
        QList<std::optional<QSet<QString>>> meanwhile;
        // Passes leave out the first full load, but the read counts below include it. In the first
        // case each profile is read by the first load and by the running pass, and p1 once more by
        // the merged pass, giving 2 and 3.
        qint64 passes;
        int p0Reads;
        int p1Reads;
    };
    const QSet<QString> onlyP0{p0.id()};
    const QSet<QString> onlyP1{p1.id()};
    const Case cases[] = {
        {"one profile while everything loads", std::nullopt, {onlyP1}, 2, 2, 3},
        {"two requests while everything loads", std::nullopt, {onlyP1, onlyP0}, 2, 3, 3},
        {"everything while one profile loads, with ids pending", onlyP0, {onlyP1, std::nullopt}, 2, 3, 2},
        {"nothing while one profile loads", onlyP0, {QSet<QString>()}, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness local;
        configure(local.browsers);
        const std::unique_ptr<Library> library = local.started();

        // The load runs up to its first wait inside this call, so isLoading is already true. The
        // requests below follow without returning to the event loop, so the pass cannot finish
        // between them.
        QCoro::Task<> running = library->load(c.first);
        EXPECT_TRUE(library->isLoading());
        for (const std::optional<QSet<QString>>& request : c.meanwhile)
            EXPECT_TRUE(library->load(request).isReady()) << "a request during a load returns at once";

        ASSERT_TRUE(StoreHarness::loaded(*library, 1 + c.passes));
        // Gives an unwanted further pass time to show up in the generation and the read counts.
        EventWait::spin(100ms);
        EXPECT_EQ(library->generation(), 1 + c.passes) << "no further pass";
        EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), p0.id()), c.p0Reads);
        EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), p1.id()), c.p1Reads);
        // The first caller's task covers the merged pass too, so it is checked once all passes are
        // over.
        EXPECT_TRUE(running.isReady());
    }
}

// An empty request made while idle still switches isLoading on and off and updates the load time,
// but publishes no snapshot, so the generation stays at 1.
TEST_F(LibraryLoad, ALoadWithNothingPendingOnlyStampsTheTime)
{
    const std::unique_ptr<Library> library = harness.started();
    SignalLog log(*library);
    // Moves the harness's clock so that the new time differs from the first load's; the second
    // half repeats the request at an unchanged time and sees no time signals.
    harness.now = harness.now.addSecs(60);

    QCoro::Task<> task = library->load(QSet<QString>());

    EXPECT_TRUE(task.isReady()) << "no pass, so nothing to wait for";
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("isLoading=true"), QStringLiteral("lastLoaded"),
                                        QStringLiteral("isLoading=false"), QStringLiteral("menuUpdated")}));
    EXPECT_EQ(library->lastLoaded(), harness.now);
    EXPECT_EQ(library->generation(), 1);

    log.entries.clear();
    library->load(QSet<QString>());
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("isLoading=true"), QStringLiteral("isLoading=false")}))
        << "the same time and the same recents notify nobody";
}

TEST_F(LibraryLoad, EachPassPublishesFromThePreviousSnapshotWithTheDisabledIdsOfItsMoment)
{
    StoreHarness local;
    configure(local.browsers);
    local.defaults().setStringList("disabledProfiles", {QStringLiteral("chrome/Profile 1")});
    const std::unique_ptr<Library> library = local.started();
    // A disabled profile is left out of the sources that are read but stays in the list of browser
    // profiles.
    EXPECT_EQ(idsOf(library->snapshot().sources), QStringList{p0.id()});
    EXPECT_EQ(idsOf(library->snapshot().browserProfiles), (QStringList{p0.id(), p1.id()}));

    // A disabled id asked for by name is still not read; the pass publishes all the same.
    library->load(QSet<QString>{p1.id()});
    // Generation 2 arrives although no history was read: p1 is disabled and p0 was not asked for,
    // so its data comes from the previous snapshot.
    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), p1.id()), 0);
    EXPECT_EQ(local.browsers.calls(QStringLiteral("history"), p0.id()), 1) << "the other source was reused";
}

// The library is destroyed while its readers still sleep, so their result arrives for an object
// that is gone.
TEST_F(LibraryLoad, ALibraryDestroyedDuringALoadIgnoresTheResult)
{
    std::unique_ptr<Library> library = harness.make();
    library->load();
    library.reset();
    // Runs the event loop past the readers' delay, so that a late result would be delivered here
    // and any use of the destroyed library could surface.
    EventWait::spin(150ms);
    // The library was made but not started, so this one read belongs to the abandoned load.
    EXPECT_EQ(reads(p0), 1);
}

} // namespace
