// The Browser Profiles list over a library of fake browsers: rows in the user's order, switches that
// reach the library, the main Safari source that stays on, tooltips, and drags that reorder.
#include "EventWait.h"
#include "StoreHarness.h"

#include "ui/settings/BrowserProfileList.h"
#include "ui/settings/BrowserProfileSettings.h"
#include "ui/settings/ProfileRowDelegate.h"
#include "ui/shell/MenuBarIcon.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The harness is declared before the library and so is destroyed after it, as members go in
// reverse order. The library is started from the harness and must not outlive it.
struct Profiles {
    StoreHarness harness;
    Source safari = Source::safari();
    Source work = safariProfile(QStringLiteral("1D2E"), QStringLiteral("Work"));
    Source chrome = chromeSource(QStringLiteral("Default"), QStringLiteral("Person 1"));
    Source edge = edgeSource(QStringLiteral("Profile 2"), QStringLiteral("Jo"));
    std::unique_ptr<Library> library;

    // The fake browsers are filled before the library starts, so its first load already finds all
    // four profiles. Their order here gives the row numbers used in the tests: 0 is the main
    // source, 1 is work, 2 is chrome and 3 is edge.
    Profiles()
    {
        harness.browsers.safariProfiles = {safari, work};
        harness.browsers.chromiumProfiles = {chrome, edge};
        library = harness.started();
    }
};

// Reads through index() and data() as a view would, so it sees the rows the model presents and not
// its internal list.
QStringList labels(const BrowserProfileList& list)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out.append(list.index(row).data().toString());
    return out;
}

TEST(BrowserProfileList, RowsSwitchesAndTooltips)
{
    Profiles p;
    BrowserProfileList list(*p.library);
    // Checks the model's consistency whenever it signals a change, and aborts the run on a broken
    // rule. It is declared after the list so that it goes away first.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(labels(list), QStringList({p.safari.label(), p.work.label(), p.chrome.label(), p.edge.label()}));

    EXPECT_EQ(list.index(0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Holds Safari's main bookmarks, so it's always on."));
    // For the other rows the tooltip is the profile's identifier in its browser, the first
    // argument given to the fixture's source functions, while the row's text is the label.
    EXPECT_EQ(list.index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("1D2E"));
    EXPECT_EQ(list.index(2).data(Qt::ToolTipRole).toString(), QStringLiteral("Default"));
    EXPECT_EQ(list.index(2).data(Qt::AccessibleTextRole).toString(), p.chrome.label());

    EXPECT_FALSE(list.flags(list.index(0)) & Qt::ItemIsUserCheckable) << "the main Safari source cannot be switched";
    // The missing flag only keeps a view from offering the switch. setData can be called without
    // looking at flags, so it has to refuse by itself and leave the state as it was.
    EXPECT_FALSE(list.setData(list.index(0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(list.index(0).data(Qt::CheckStateRole), Qt::Checked);

    // The switch is stored in the library by the source's id, and the list then shows the state
    // the library holds.
    ASSERT_TRUE(list.setData(list.index(2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(p.library->disabledProfiles(), QSet<QString>{p.chrome.id()});
    EXPECT_EQ(list.index(2).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(labels(list).at(2), p.chrome.label()) << "a switched-off profile keeps its place";
    // The count below is taken only once load 2 is in. Three sources are left of four, whereas the
    // list goes on showing all four rows so that the profile can be switched on again.
    EXPECT_TRUE(StoreHarness::loaded(*p.library, 2)) << "switching reloads";
    EXPECT_EQ(p.library->orderedSources().size(), 3);

    ASSERT_TRUE(list.setData(list.index(2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(p.library->disabledProfiles().isEmpty());
}

TEST(BrowserProfileList, DraggingRowsStoresTheNewOrderWithoutReloading)
{
    Profiles p;
    BrowserProfileList list(*p.library);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Kept to compare at the end: a reload would raise the generation, and a mere change of order
    // must not.
    const qint64 generation = p.library->generation();

    struct Case {
        QList<int> dragged;
        int row;
        QList<int> expected; // positions in the order before the drop
    };
    // The cases run one after another on the same list, so the positions refer to the order the
    // previous case left. The first moves edge to the front, and the second drags that row, now at
    // 0, back to the end, which restores the starting order for the third.
    const Case cases[] = {
        {{3}, 0, {3, 0, 1, 2}},
        {{0}, -1, {1, 2, 3, 0}}, // dropped below the last row
        {{1, 2}, 0, {1, 2, 0, 3}},
        {{0}, 1, {0, 1, 2, 3}}, // onto its own place
    };
    for (const Case& c : cases) {
        // A copy, since the drop changes the list and the expected order is built from the old
        // one.
        const QList<Source> before = list.profiles();
        QModelIndexList indexes;
        for (const int row : c.dragged)
            indexes.append(list.index(row));
        // mimeData returns a new object that the caller owns, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(list.mimeData(indexes));
        list.dropMimeData(data.get(), Qt::MoveAction, c.row, 0, QModelIndex());
        QList<Source> expected;
        for (const int position : c.expected)
            expected.append(before[position]);
        // Both sides are compared: the rows on display and the order the library holds must agree
        // after each drop.
        EXPECT_EQ(list.profiles(), expected);
        EXPECT_EQ(p.library->orderedProfiles(), expected);
    }
    // Plain text is not what the list's own mimeData produces. Even though "0" could pass for a
    // row number, the drop has to be turned down.
    std::unique_ptr<QMimeData> foreign(new QMimeData);
    foreign->setText(QStringLiteral("0"));
    EXPECT_FALSE(list.dropMimeData(foreign.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    // Keeps the event loop running for a while, so that a reload queued by the drops would have
    // its chance to begin. Without it the comparison could pass too early.
    EventWait::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(p.library->generation(), generation) << "a new order reads nothing again";
}

TEST(BrowserProfileSettings, TabHoldsTheListAndTheNoteAndItsSwitchesClick)
{
    Profiles p;
    BrowserProfileSettings tab(*p.library);
    // The tab is shown so that the view is laid out and visualRect gives the row's real place for
    // the clicks.
    tab.show();
    QListView* list = tab.list();
    auto* delegate = qobject_cast<ProfileRowDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Builds the option with the row's rectangle as the view would and asks the delegate where the
    // switch is, so the test stays free of pixel positions. The click goes to the viewport,
    // because that is where an item view takes the mouse and what its rectangles are measured in.
    const auto clickSwitch = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(list->model()->index(row, 0));
        const QRect rect = delegate->switchRect(option);
        EXPECT_GT(rect.left(), option.rect.center().x()) << "the switch sits at the row's far end";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    // Row 2 goes off, the click on row 0 changes nothing in the set, and a second click on row 2
    // empties it again. The click on row 0 lands on the switch's place even though that row cannot
    // be switched.
    clickSwitch(2);
    EXPECT_EQ(p.library->disabledProfiles(), QSet<QString>{p.chrome.id()});
    clickSwitch(0);
    EXPECT_EQ(p.library->disabledProfiles(), QSet<QString>{p.chrome.id()}) << "the main Safari source stays on";
    clickSwitch(2);
    EXPECT_TRUE(p.library->disabledProfiles().isEmpty());

    EXPECT_EQ(tab.list()->height(), 360);
    EXPECT_EQ(tab.list()->model()->rowCount(), 4);
    EXPECT_TRUE(tab.list()->dragEnabled());
    // The label is found by its object name, so that name has to stay as it is.
    const auto* note = tab.findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Drag profiles to change their order in the sidebar. Pellory only reads "
                                           "the profiles that are on, and new ones are on automatically."));
}

TEST(BrowserProfileSettings, AltUpAndAltDownMoveTheCurrentProfileAndStoreTheOrder)
{
    Profiles p;
    BrowserProfileSettings tab(*p.library);
    tab.show();
    QListView* list = tab.list();
    const qint64 generation = p.library->generation();
    // Read from the library and not from the view, so each step proves that the move got there.
    const auto order = [&] {
        QStringList ids;
        for (const Source& source : p.library->orderedProfiles())
            ids.append(source.label());
        return ids;
    };
    struct Step {
        Qt::Key key;
        QStringList expected;
        int current;
    };
    // The keys act on the current row, so one has to be chosen first; row 2 is chrome.
    list->setCurrentIndex(list->model()->index(2, 0));
    // The steps build on one another: chrome climbs from 2 to 0, stays there on a further press,
    // then goes down to 3 and stays there too. On its way it passes the main source, whose place
    // is not fixed although its switch is.
    const Step steps[] = {
        {Qt::Key_Up, {p.safari.label(), p.chrome.label(), p.work.label(), p.edge.label()}, 1},
        {Qt::Key_Up, {p.chrome.label(), p.safari.label(), p.work.label(), p.edge.label()}, 0},
        {Qt::Key_Up, {p.chrome.label(), p.safari.label(), p.work.label(), p.edge.label()}, 0}, // at the top
        {Qt::Key_Down, {p.safari.label(), p.chrome.label(), p.work.label(), p.edge.label()}, 1},
        {Qt::Key_Down, {p.safari.label(), p.work.label(), p.chrome.label(), p.edge.label()}, 2},
        {Qt::Key_Down, {p.safari.label(), p.work.label(), p.edge.label(), p.chrome.label()}, 3},
        {Qt::Key_Down, {p.safari.label(), p.work.label(), p.edge.label(), p.chrome.label()}, 3}, // at the end
    };
    for (const Step& step : steps) {
        QTest::keyClick(list, step.key, Qt::AltModifier);
        EXPECT_EQ(order(), step.expected);
        EXPECT_EQ(list->currentIndex().row(), step.current) << "the moved row stays the current one";
    }
    // The order after the last step. It is stored as ids, while the steps above compare labels.
    QStringList stored;
    for (const Source& source : {p.safari, p.work, p.edge, p.chrome})
        stored.append(source.id());
    EXPECT_EQ(p.harness.defaults().stringList(QStringLiteral("sourceOrder")), stored) << "stored as a drag is";
    // The same key without the modifier takes the current row from 3 to 2, and chrome stays last
    // in the order.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), 2) << "without Alt the arrow only moves the selection";
    EXPECT_EQ(order().last(), p.chrome.label());
    EventWait::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(p.library->generation(), generation) << "a new order reads nothing again";
}

TEST(MenuBarIcon, HandsTheOpenerOverAndOpensTheWindowWhenSafariIsRefused)
{
    StoreHarness harness;
    harness.browsers.safariProfiles = {Source::safari()};
    // Only reading the history fails, and it fails for lack of access, the kind of failure that
    // marks the source as blocked in the snapshot.
    harness.browsers.sources[QStringLiteral("safari")].historyFailure =
        FakeFailure{ReadError::noAccess(QStringLiteral("History.db"))};
    // Made but not started, so the icon is there before the first load and can see the state turn
    // to refused.
    std::unique_ptr<Library> library = harness.make();
    int opened = 0;
    int handedOver = 0;
    // The first callback counts how often the window is opened, the second receives the opener
    // that the icon passes on.
    MenuBarIcon icon(
        *library, [&] { ++opened; },
        [&](const MenuBarIcon::Opener& opener) {
            ++handedOver;
            ASSERT_TRUE(opener);
        });
    icon.appeared();
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(opened, 0) << "nothing is refused yet";

    library->start();
    ASSERT_TRUE(EventWait::until([&] { return library->snapshot().safariBlocked; }));
    EXPECT_EQ(opened, 1) << "the refusal brings the window forward";
    // The flag can be set before the load is finished, so the first load is awaited before the
    // second one begins.
    ASSERT_TRUE(StoreHarness::loaded(*library, library->generation()));
    // The second load is refused like the first. The state stays refused, so there is no change
    // and the window is not opened again.
    library->load();
    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    EXPECT_EQ(opened, 1) << "only a change to refused opens it";

    // Each appearance hands the opener over again. It also looks at the present state and not for
    // a change, which is why the count goes up here.
    icon.appeared();
    EXPECT_EQ(handedOver, 2);
    EXPECT_EQ(opened, 2) << "coming on screen while refused opens it too";
}

} // namespace
