// The tray menu's recent visits: the newest of the snapshot, held while any menu is open.
#include "FakeMenu.h"
#include "Ids.h"
#include "StoreHarness.h"

#include "library/LibraryKeys.h"

#include <gtest/gtest.h>

namespace {

// Holds the two Chrome profiles that the tests share. The table test builds a harness of its own
// for each case and leaves this one unused.
class LibraryMenuRecents : public testing::Test {
protected:
    StoreHarness harness;
    const Source p0 = chromeSource(QStringLiteral("Profile 0"));
    const Source p1 = chromeSource(QStringLiteral("Profile 1"));
};

// count visits of source at the given second, then one second later for each next.
QList<HistoryItem> visitsFrom(const Source& source, int count, qint64 firstSecond)
{
    QList<HistoryItem> items;
    // The index serves as the visit id and also as the offset in seconds, so the highest id is the
    // newest visit of its source.
    for (int i = 0; i < count; ++i)
        items.append(visit(source, i, QStringLiteral("https://a.example/%1").arg(i), firstSecond + i));
    return items;
}

TEST_F(LibraryMenuRecents, HoldsTheNewestVisitsNewestFirst)
{
    struct Case {
        const char* name;
        int p0Count;
        int p1Count;
        QStringList expected;
    };
    // The first case has more visits than the menu takes, so ten are expected. The second has
    // fewer, so all seven are.
    const Case cases[] = {
        {"25 visits",
         15,
         10,
         {QStringLiteral("chrome/Profile 0/14"), QStringLiteral("chrome/Profile 1/9"),
          QStringLiteral("chrome/Profile 0/13"), QStringLiteral("chrome/Profile 1/8"),
          QStringLiteral("chrome/Profile 0/12"), QStringLiteral("chrome/Profile 1/7"),
          QStringLiteral("chrome/Profile 0/11"), QStringLiteral("chrome/Profile 1/6"),
          QStringLiteral("chrome/Profile 0/10"), QStringLiteral("chrome/Profile 1/5")}},
        {"7 visits",
         4,
         3,
         {QStringLiteral("chrome/Profile 0/3"), QStringLiteral("chrome/Profile 1/2"),
          QStringLiteral("chrome/Profile 0/2"), QStringLiteral("chrome/Profile 1/1"),
          QStringLiteral("chrome/Profile 0/1"), QStringLiteral("chrome/Profile 1/0"),
          QStringLiteral("chrome/Profile 0/0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness local;
        local.browsers.chromiumProfiles = {p0, p1};
        // Profile 1's visits fall on the seconds of Profile 0's visits 5 and up: a tie goes to the
        // source listed earlier, whatever the user's order.
        local.browsers.sources[p0.id()].history = visitsFrom(p0, c.p0Count, 1000);
        // Aligns the newest visits of both profiles. With 15 and 10 visits Profile 1 starts at
        // 1000 + 15 - 10 = 1005, so its visit 9 and Profile 0's visit 14 both fall on second 1014.
        // With 4 and 3 it starts at 1001, which leaves Profile 0's visit 0 alone at the end.
        local.browsers.sources[p1.id()].history = visitsFrom(p1, c.p1Count, 1000 + c.p0Count - c.p1Count);
        local.defaults().setStringList(LibraryKeys::sourceOrder, {p1.id(), p0.id()});
        const std::unique_ptr<Library> library = local.started();

        EXPECT_EQ(idsOf(library->menuRecent()), c.expected);
        EXPECT_EQ(library->menuUpdated(), library->lastLoaded());
    }
}

TEST_F(LibraryMenuRecents, ALoadEndingWhileAMenuIsOpenChangesNothingUntilItCloses)
{
    harness.browsers.chromiumProfiles = {p0, p1};
    harness.browsers.sources[p0.id()].history = visitsFrom(p0, 3, 1000);
    harness.browsers.sources[p1.id()].history = visitsFrom(p1, 3, 2000);
    const std::unique_ptr<Library> library = harness.started();
    const QList<HistoryItem> before = library->menuRecent();
    const QDateTime firstLoad = library->menuUpdated();
    ASSERT_EQ(before.size(), 6);

    QMenu contextMenu;
    contextMenu.show();
    // Moves the fake clock so that the second load gets another time than the first. Otherwise the
    // check that menuUpdated stayed at firstLoad would prove nothing.
    harness.now = harness.now.addSecs(30);
    // Switching a profile off is what causes the second load, and it also changes the result:
    // three visits remain instead of six.
    library->setEnabled(false, p1);
    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    EXPECT_EQ(library->menuRecent(), before);
    EXPECT_EQ(library->menuUpdated(), firstLoad);

    // Attached after the load has ended, so the log holds just what closing the menu sends.
    SignalLog log(*library);
    contextMenu.hide();
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("menuRecent"), QStringLiteral("menuUpdated")}));
    EXPECT_EQ(idsOf(library->menuRecent()),
              (QStringList{QStringLiteral("chrome/Profile 0/2"), QStringLiteral("chrome/Profile 0/1"),
                           QStringLiteral("chrome/Profile 0/0")}));
    EXPECT_EQ(library->menuUpdated(), library->lastLoaded());
    EXPECT_EQ(library->menuUpdated(), harness.now);
}

TEST_F(LibraryMenuRecents, AMenuClosedBeforeTheFirstLoadLeavesThemEmpty)
{
    harness.browsers.chromiumProfiles = {p0};
    harness.browsers.sources[p0.id()].history = visitsFrom(p0, 2, 1000);
    // Made but not yet started, so that the log is listening before the first load can send
    // anything.
    const std::unique_ptr<Library> library = harness.make();
    SignalLog log(*library);
    library->start();

    QMenu menu;
    menu.show();
    menu.hide();
    // Closing a menu publishes a held load, but here none has ended yet, so there is nothing to
    // announce.
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_TRUE(library->menuRecent().isEmpty());
    EXPECT_FALSE(library->menuUpdated().isValid());

    ASSERT_TRUE(StoreHarness::loaded(*library, 1));
    // The early open and close must not leave the menu list held: the load that ends later fills
    // it straight away.
    EXPECT_EQ(library->menuRecent().size(), 2);
}

} // namespace
