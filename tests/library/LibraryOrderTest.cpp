// The user's order of the profiles, the switched-off profiles and the lookups over the current snapshot.
#include "EventWait.h"
#include "Ids.h"
#include "StoreHarness.h"

#include "library/LibraryKeys.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Checks how a library combines the stored profile order and the stored switched-off set with the
// profiles its readers list, and how lookups and searches follow from both. Each test writes
// settings and fake browser data into a harness first, then calls started(), because the
// expectations rest on what the first load found. After that it acts on the library and compares
// ids, stored settings, logged signals or the load count. Table tests build a harness per row,
// while the others use the fixture's own.
class LibraryOrder : public testing::Test {
protected:
    void SetUp() override { configure(harness); }

    // Takes the harness as a parameter so that table tests can fill a fresh one per row, and one
    // row's stored settings or loads don't count in the next.
    void configure(StoreHarness& h) const
    {
        // With no stored order, the expected listing is Safari, then the Chromium profiles as they
        // stand here; most expected lists below depend on this order.
        h.browsers.safariProfiles = {safari};
        h.browsers.chromiumProfiles = {chrome, chrome1, edge};
        // One visit per source, in row 1, so a search result shows which sources were asked:
        // Chrome's default profile yields the id "chrome/Default/1".
        for (const Source& source : {safari, chrome, chrome1, edge})
            h.browsers.sources[source.id()].history = {visit(source, 1, QStringLiteral("https://a.example/"))};
    }

    StoreHarness harness;
    const Source safari = Source::safari();
    const Source chrome = chromeSource(QStringLiteral("Default"));
    const Source chrome1 = chromeSource(QStringLiteral("Profile 1"));
    const Source edge = edgeSource(QStringLiteral("Default"));
};

TEST_F(LibraryOrder, StoredIdsComeFirstInTheirOrderAndTheRestKeepTheListingOrder)
{
    struct Case {
        QStringList stored;
        QStringList expected;
    };
    // In the first row edge and safari are stored, so they lead, and the two Chrome profiles
    // follow as listed. In the third, "chrome/Gone" matches no listed profile and takes no place,
    // so "chrome/Profile 1" comes first.
    const Case cases[] = {
        {{QStringLiteral("edge/Default"), QStringLiteral("safari")},
         {QStringLiteral("edge/Default"), QStringLiteral("safari"), QStringLiteral("chrome/Default"),
          QStringLiteral("chrome/Profile 1")}},
        {{},
         {QStringLiteral("safari"), QStringLiteral("chrome/Default"), QStringLiteral("chrome/Profile 1"),
          QStringLiteral("edge/Default")}},
        {{QStringLiteral("chrome/Gone"), QStringLiteral("chrome/Profile 1")},
         {QStringLiteral("chrome/Profile 1"), QStringLiteral("safari"), QStringLiteral("chrome/Default"),
          QStringLiteral("edge/Default")}},
        // Stored twice by a hand edit: the first place counts.
        {{QStringLiteral("chrome/Profile 1"), QStringLiteral("edge/Default"), QStringLiteral("chrome/Profile 1")},
         {QStringLiteral("chrome/Profile 1"), QStringLiteral("edge/Default"), QStringLiteral("safari"),
          QStringLiteral("chrome/Default")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.join(u',').toStdString());
        StoreHarness local;
        configure(local);
        local.defaults().setStringList(LibraryKeys::sourceOrder, c.stored);
        // Switched off in every row to tell the two lists apart: orderedProfiles() still includes
        // this profile, orderedSources() doesn't.
        local.defaults().setStringList(LibraryKeys::disabledProfiles, {QStringLiteral("chrome/Default")});
        const std::unique_ptr<Library> library = local.started();

        // The stored list comes back untouched, with unknown and repeated ids; only the lists
        // derived from it leave those out.
        EXPECT_EQ(library->sourceOrder(), c.stored);
        EXPECT_EQ(idsOf(library->orderedProfiles()), c.expected);
        QStringList enabled = c.expected;
        enabled.removeAll(QStringLiteral("chrome/Default"));
        EXPECT_EQ(idsOf(library->orderedSources()), enabled);
    }
}

TEST_F(LibraryOrder, MovingProfilesStoresTheIdsOfAllProfilesInTheNewOrder)
{
    // The positions in from and to both refer to the list before the move, and to names the gap to
    // insert at.
    struct Case {
        QSet<int> from;
        int to;
        QStringList expected;
    };
    const QString a = safari.id(), b = chrome.id(), c = chrome1.id(), d = edge.id();
    // Moving {0} to 2 puts a in front of c, giving b, a, c, d. Moving {0, 2} to 4 puts a and c at
    // the end in their old order. {1, 2} to 2 lands inside itself and changes nothing, and a
    // target of 9 counts as the end.
    const Case cases[] = {
        {{0}, 2, {b, a, c, d}},    {{0, 2}, 4, {b, d, a, c}}, {{3}, 0, {d, a, b, c}},
        {{1, 2}, 2, {a, b, c, d}}, {{1}, 9, {a, c, d, b}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.to);
        StoreHarness local;
        configure(local);
        // An id without a profile: the move writes the four listed ids in its place, so it is gone
        // from the stored order afterwards.
        local.defaults().setStringList(LibraryKeys::sourceOrder, {QStringLiteral("chrome/Gone")});
        const std::unique_ptr<Library> library = local.started();

        library->moveProfiles(test.from, test.to);

        EXPECT_EQ(idsOf(library->orderedProfiles()), test.expected);
        EXPECT_EQ(library->sourceOrder(), test.expected);
        EXPECT_EQ(local.defaults().stringList(LibraryKeys::sourceOrder), test.expected);
        // Reloads start after the call that causes them, so checking the generation at once would
        // prove nothing; this gives a queued one time to show.
        EventWait::spin(20ms);
        EXPECT_EQ(library->generation(), 1) << "an order change reloads nothing";
    }
}

TEST_F(LibraryOrder, AMoveThatChangesNothingNotifiesNobodyButIsStored)
{
    const std::unique_ptr<Library> library = harness.started();
    SignalLog log(*library);

    library->moveProfiles({1}, 1);

    const QStringList listing{safari.id(), chrome.id(), chrome1.id(), edge.id()};
    // The profiles stay where they were, but sourceOrder() goes from empty to all four ids, and
    // that is the one change signalled.
    EXPECT_EQ(log.entries, QStringList{QStringLiteral("sourceOrder")});
    EXPECT_EQ(harness.defaults().stringList(LibraryKeys::sourceOrder), listing);
    log.entries.clear();
    // Removes only the stored value; the library still holds the order in memory. The second move
    // therefore finds no change to signal, yet must write the setting again.
    harness.defaults().remove(LibraryKeys::sourceOrder);

    library->moveProfiles({1}, 1);
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_EQ(harness.defaults().stringList(LibraryKeys::sourceOrder), listing);
}

TEST_F(LibraryOrder, SwitchingAProfileOffStoresTheWholeSortedSetAndReloadsEverything)
{
    harness.defaults().setStringList(LibraryKeys::disabledProfiles, {edge.id()});
    // This second key holds bare Chrome folder names. The library merges both keys, turning
    // "Profile 2" into "chrome/Profile 2", even though no such profile is listed.
    harness.defaults().setStringList(LibraryKeys::disabledChromeProfiles, {QStringLiteral("Profile 2")});
    const std::unique_ptr<Library> library = harness.started();
    EXPECT_EQ(library->disabledProfiles(), (QSet<QString>{edge.id(), QStringLiteral("chrome/Profile 2")}));
    SignalLog log(*library);

    library->setEnabled(false, chrome1);

    EXPECT_FALSE(library->isLoading()) << "the reload starts after the call";
    EXPECT_EQ(log.entries, QStringList{QStringLiteral("disabledProfiles")});
    // The whole set is written, including the unlisted "chrome/Profile 2", so a switch leaves the
    // choices for absent profiles alone.
    EXPECT_EQ(harness.defaults().stringList(LibraryKeys::disabledProfiles),
              (QStringList{QStringLiteral("chrome/Profile 1"), QStringLiteral("chrome/Profile 2"),
                           QStringLiteral("edge/Default")}));
    // Its entry now lives under the other key as a full id.
    EXPECT_FALSE(harness.defaults().contains(LibraryKeys::disabledChromeProfiles));
    EXPECT_EQ(idsOf(library->orderedSources()), (QStringList{safari.id(), chrome.id(), chrome1.id()}))
        << "the snapshot changes with the reload only";

    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    EXPECT_EQ(idsOf(library->orderedSources()), (QStringList{safari.id(), chrome.id()}));
    EXPECT_EQ(idsOf(library->orderedProfiles()), (QStringList{safari.id(), chrome.id(), chrome1.id(), edge.id()}));

    // The setting is written during the call, while the sources change only with the third load.
    library->setEnabled(true, edge);
    EXPECT_EQ(harness.defaults().stringList(LibraryKeys::disabledProfiles),
              (QStringList{QStringLiteral("chrome/Profile 1"), QStringLiteral("chrome/Profile 2")}));
    ASSERT_TRUE(StoreHarness::loaded(*library, 3));
    EXPECT_EQ(idsOf(library->orderedSources()), (QStringList{safari.id(), chrome.id(), edge.id()}));
}

TEST_F(LibraryOrder, SourceByIdFindsEnabledSourcesOnly)
{
    harness.defaults().setStringList(LibraryKeys::disabledProfiles, {edge.id()});
    const std::unique_ptr<Library> library = harness.started();

    EXPECT_EQ(library->source(chrome1.id()), chrome1);
    EXPECT_EQ(library->source(safari.id()), safari);
    // A switched-off profile gives the same answer as an unknown id.
    EXPECT_EQ(library->source(edge.id()), std::nullopt);
    EXPECT_EQ(library->source(QStringLiteral("chrome/Gone")), std::nullopt);
    EXPECT_EQ(library->source(std::nullopt), std::nullopt);
}

TEST_F(LibraryOrder, TheTreeOfAllSourcesHasOneFolderPerSourceWithBookmarksInTheUsersOrder)
{
    harness.browsers.sources[safari.id()].bookmarks = {
        folderWithLink(safari, QStringLiteral("s"), QStringLiteral("https://s.example/"))};
    harness.browsers.sources[edge.id()].bookmarks = {
        folderWithLink(edge, QStringLiteral("e"), QStringLiteral("https://e.example/"))};
    // This profile has bookmarks but is switched off below, so its missing folder comes from the
    // switch and not from an empty tree.
    harness.browsers.sources[chrome1.id()].bookmarks = {
        folderWithLink(chrome1, QStringLiteral("c"), QStringLiteral("https://c.example/"))};
    // Chrome's default profile is second here but has no bookmarks, so it gets no folder between
    // edge and safari.
    harness.defaults().setStringList(LibraryKeys::sourceOrder, {edge.id(), chrome.id(), safari.id()});
    harness.defaults().setStringList(LibraryKeys::disabledProfiles, {chrome1.id()});
    const std::unique_ptr<Library> library = harness.started();

    const QList<BookmarkNode> all = library->bookmarkTree(std::nullopt);
    EXPECT_EQ(idsOf(all), (QStringList{QStringLiteral("source/edge/Default"), QStringLiteral("source/safari")}));
    // A single source's tree is what its folder holds in the combined tree, without the folder
    // itself.
    EXPECT_EQ(treeIDs(library->bookmarkTree(edge.id())), treeIDs(*all.first().children));
    EXPECT_TRUE(library->bookmarkTree(chrome1.id()).isEmpty()) << "a disabled profile has no tree";
}

TEST_F(LibraryOrder, AHistorySearchAsksTheEnabledSourcesOrTheOneNamed)
{
    harness.defaults().setStringList(LibraryKeys::disabledProfiles, {edge.id()});
    const std::unique_ptr<Library> library = harness.started();
    const HistoryQuery query = HistoryQuery::matching(QStringLiteral("a"), std::nullopt, HistoryQuery::Order::latest);

    struct Case {
        std::optional<QString> sourceID;
        QStringList expected;
    };
    // A disabled or unknown id gives an empty result; it must not fall back to searching all
    // sources, as no id does.
    const Case cases[] = {
        {std::nullopt,
         {QStringLiteral("chrome/Default/1"), QStringLiteral("chrome/Profile 1/1"), QStringLiteral("safari/1")}},
        {chrome1.id(), {QStringLiteral("chrome/Profile 1/1")}},
        {edge.id(), {}},
        {QStringLiteral("chrome/Gone"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceID.value_or(QStringLiteral("all")).toStdString());
        const std::optional<HistoryResults> results = resultWithin(library->queryHistory(query, c.sourceID));
        ASSERT_TRUE(results);
        QStringList ids = idsOf(results->items);
        // All the visits carry the same time, so the test compares which ones were found, not
        // their order.
        ids.sort();
        EXPECT_EQ(ids, c.expected);
        EXPECT_FALSE(results->isCapped);
    }
}

// A search in the window reads beside the snapshot on show, which stays alive: together they keep to one
// budget, so the search has what the snapshot leaves.
TEST_F(LibraryOrder, AHistorySearchHasWhatTheSnapshotOnShowLeavesOfTheBudget)
{
    constexpr qint64 megabyte = qint64(1) << 20;
    harness.browsers.memoryBudget = 8 * megabyte;
    // Each part takes 3 MB: the snapshot keeps the bookmarks and history (the icons would pass 8 MB).
    harness.browsers.sources[chrome.id()].memoryCost = 3 * megabyte;
    harness.browsers.chromiumProfiles = {chrome};
    harness.browsers.safariProfiles = {};
    const std::unique_ptr<Library> library = harness.started();
    // Confirms that the history was kept, so the snapshot holds 3 + 3 = 6 MB and leaves 2 MB.
    ASSERT_EQ(idsOf(library->snapshot().history), QStringList{QStringLiteral("chrome/Default/1")});

    const HistoryQuery query = HistoryQuery::matching(QStringLiteral("a"), std::nullopt, HistoryQuery::Order::latest);
    const std::optional<HistoryResults> results = resultWithin(library->queryHistory(query, std::nullopt));

    ASSERT_TRUE(results);
    // Alone, the 3 MB search would fit in 8 MB, so the empty result shows that the snapshot was
    // counted. The search still finishes, just without that source.
    EXPECT_TRUE(results->items.isEmpty()) << "a search of 3 MB beside a snapshot of 6 MB passes 8 MB";
}

} // namespace
