// Both bookmark tables driven as a user does, offscreen, over a library read from real Chrome files in a
// temporary home: a header click sorts, two rows are selected, Return opens both in their browser and
// profile (recorded instead of started); the column layouts are kept under their keys.
#include "ChromiumFixture.h"
#include "EventWait.h"
#include "FakeApplications.h"
#include "QtPrinters.h"
#include "TempHome.h"

#include "ui/tables/BookmarkTableView.h"
#include "ui/tables/BookmarkTreeView.h"
#include "ui/tables/ColumnHeader.h"
#include "ui/tables/SectionedTableView.h"

#include "library/Library.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

namespace F = ChromiumFixture;

// Each test gets its own home, settings file and library. The library is declared last and so
// destroyed first, while the temporary home and the recorded applications still exist.
class BookmarkViews : public testing::Test {
protected:
    // The browser's files have to be on disk before the library loads. The node ids written here
    // come back as the last part of row ids: "3" becomes "chrome/Default/3".
    void SetUp() override
    {
        F::writeLocalState(Source::Kind::chrome, {{u"Default"_s, F::profileEntry(u"Person 1"_s)}});
        const QString added = QString::number(F::chromiumTime(1714566896789));
        F::writeBookmarks(
            chrome,
            {{u"bookmark_bar"_s,
              F::folder(u"1"_s, u"Bookmarks bar"_s,
                        {F::link(u"2"_s, u"Zeta news"_s, u"https://zeta.example/"_s, added),
                         F::folder(u"3"_s, u"Reading"_s, {F::link(u"4"_s, u"Deep read"_s, u"https://deep.example/"_s)}),
                         F::link(u"5"_s, u"Alpha news"_s, u"https://alpha.example/"_s),
                         F::link(u"6"_s, u"Mid news"_s, u"https://mid.example/"_s)})},
             {u"other"_s, F::folder(u"7"_s, u"Other bookmarks"_s, {})}});
        Library::Options options;
        // Drops the library's callback and passes no file events, so changes on disk can't start a
        // load. Loads then come from the tests' own calls, which lets them wait for generation 1
        // and later 2.
        options.makeWatcher = [](BrowserWatcher::OnChange) {
            return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(), std::unique_ptr<FileEvents>());
        };
        options.removeLeftovers = [] {};
        library = std::make_unique<Library>(defaults(), std::move(options));
        library->load();
        // Loading goes on after load() returns. Both conditions are needed to know that the first
        // snapshot is in and no load is still running.
        ASSERT_TRUE(EventWait::until([&] { return library->generation() == 1 && !library->isLoading(); }));
        // The four links; the folders 1, 3 and 7 aren't counted. Later row counts rest on this
        // number.
        ASSERT_EQ(library->snapshot().bookmarks.size(), 4);
        applications.installChromeAndEdge();
    }

    // A new object on the same file at each call, so what one table stores can be read by the
    // next, as after a restart of the program.
    Defaults defaults() const { return Defaults(settings.filePath(u"settings.ini"_s)); }

    // A flat table with millisecond pauses, once it shows its first rows (so no run outlives the test).
    std::unique_ptr<BookmarkTableView> flatTable(BookmarkTable::Inputs inputs)
    {
        BookmarkTable::Options options;
        // Replaces the table's own pauses with one millisecond, whatever length it asks for, so
        // that the tests don't sit through them.
        options.refine.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_await pauseFor(1ms); };
        auto table = std::make_unique<BookmarkTableView>(*library, std::move(inputs), defaults(), options);
        // The id is above 0 once a first list is in place, so callers can use its rows straight
        // away.
        EXPECT_TRUE(EventWait::until([&] { return table->table().tableID() > 0; }));
        return table;
    }

    static void clickHeader(QHeaderView* header, int logical)
    {
        // Aims five pixels into the section, off the edge where a header may take a press as the
        // start of a resize. The section has to be in view for the click to reach it.
        const QPoint at(header->sectionViewportPosition(logical) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The row must be laid out, with its parent folders open: a hidden row has no rectangle to
    // click.
    static void click(QTreeView& view, const QModelIndex& index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(index).center());
    }

    // Reads one level, in the first column. For a tree the caller passes the folder whose children
    // it wants.
    static QStringList titles(const QAbstractItemModel& model, const QModelIndex& parent = {})
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(parent); ++row)
            out.append(model.index(row, 0, parent).data().toString());
        return out;
    }

    // The URL each recorded start handed the browser, with the profile switch it got.
    QStringList opened() const
    {
        // Checks every start while collecting it: a wrong program or profile fails here, even if
        // the URLs match what the test expects.
        QStringList out;
        for (const FakeApplications::Start& start : applications.started) {
            EXPECT_EQ(start.program, u"/fake/chrome"_s);
            EXPECT_TRUE(start.arguments.contains(u"--profile-directory=Default"_s));
            out.append(start.arguments.last());
        }
        return out;
    }

    TempHome home;
    QTemporaryDir settings;
    FakeApplications applications;
    const Source chrome = F::source(Source::Kind::chrome, u"Default"_s);
    std::unique_ptr<Library> library;
};

TEST_F(BookmarkViews, FlatTableSortsByAHeaderClickAndOpensTwoSelectedRowsWithReturn)
{
    // No source means every source. The search "news" matches Zeta, Alpha and Mid news and leaves
    // out Deep read.
    const auto made = flatTable({std::nullopt, u"news"_s, {}, Grouping::none});
    BookmarkTableView& table = *made;
    table.resize(900, 400);
    table.show();
    SectionedTableView& view = table.view();
    ASSERT_TRUE(EventWait::until([&] { return table.model().rowCount() == 3; }));
    EXPECT_EQ(table.model().columnCount(), 5); // every source: the Source column is there

    clickHeader(view.header(), 0);
    ASSERT_TRUE(EventWait::until([&] {
        return titles(table.model()) == QStringList{u"Alpha news"_s, u"Mid news"_s, u"Zeta news"_s};
    }));
    EXPECT_EQ(view.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(view.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same section turns the order round, so Zeta news is in row 0 and Alpha
    // news in row 2 for the clicks below.
    clickHeader(view.header(), 0);
    ASSERT_TRUE(EventWait::until([&] {
        return titles(table.model()) == QStringList{u"Zeta news"_s, u"Mid news"_s, u"Alpha news"_s};
    }));
    EXPECT_EQ(view.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    click(view, table.model().index(0, 0));
    // Control adds to the selection. The click lands in another column, yet the row counts as
    // selected and opens once.
    click(view, table.model().index(2, 1), Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Return);
    // The URLs follow the rows from top to bottom, here in descending title order.
    EXPECT_EQ(opened(), (QStringList{u"https://zeta.example/"_s, u"https://alpha.example/"_s}));
}

TEST_F(BookmarkViews, TreeSortsFoldersFirstByAHeaderClickAndOpensTwoSelectedLinksWithReturn)
{
    BookmarkTreeView tree(*library, chrome.id(), defaults());
    // Connected before the tree is shown, so that counts reported during the whole test are
    // gathered and can be compared at the end.
    QSignalSpy counts(&tree, &BookmarkTreeView::rowCountChanged);
    tree.resize(900, 400);
    tree.show();
    SectionedTableView& view = tree.view();
    BookmarkTreeModel& model = tree.model();
    // Rows are looked up by id each time: a re-sort moves them.
    const auto bar = [&] { return model.indexOf(u"chrome/Default/1"_s); };
    // The starting state: the bar at depth 0 is open and Reading at depth 1 is closed.
    EXPECT_TRUE(view.isExpanded(bar()));
    EXPECT_FALSE(view.isExpanded(model.indexOf(u"chrome/Default/3"_s)));
    EXPECT_EQ(tree.tree().rowCount(), 4);
    EXPECT_EQ(titles(model, bar()), (QStringList{u"Zeta news"_s, u"Reading"_s, u"Alpha news"_s, u"Mid news"_s}));
    // A folder's rows stand indented under it, so the nesting shows.
    EXPECT_GT(view.visualRect(model.index(0, 0, bar())).left(), view.visualRect(bar()).left());

    // Opened by the user, the subfolder stays open through the re-sort.
    view.expand(model.indexOf(u"chrome/Default/3"_s));
    // Reading goes to the top as a folder, although by title alone it would stand between Mid news
    // and Zeta news.
    clickHeader(view.header(), 0);
    ASSERT_TRUE(EventWait::until([&] {
        return titles(model, bar()) == QStringList{u"Reading"_s, u"Alpha news"_s, u"Mid news"_s, u"Zeta news"_s};
    }));
    EXPECT_EQ(view.header()->sortIndicatorSection(), 0);
    EXPECT_TRUE(view.isExpanded(model.indexOf(u"chrome/Default/3"_s)));
    EXPECT_TRUE(view.isExpanded(model.indexOf(u"chrome/Default/1"_s)));

    // Selected in the opposite order to the one expected below, so that the order of the clicks
    // can't be what decides.
    click(view, model.indexOf(u"chrome/Default/5"_s));
    click(view, model.indexOf(u"chrome/Default/4"_s, BookmarkTreeModel::url), Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Return);
    // The flat list's order: the bar's subfolder comes before its later links.
    EXPECT_EQ(opened(), (QStringList{u"https://deep.example/"_s, u"https://alpha.example/"_s}));

    // A folder alone opens nothing.
    applications.started.clear();
    // Without a modifier the click replaces the selection, so folder 7 is the one row that Return
    // acts on.
    click(view, model.indexOf(u"chrome/Default/7"_s));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(applications.started.isEmpty());
    // Sorting, opening folders and opening links leave the count alone.
    for (const QList<QVariant>& count : counts)
        EXPECT_EQ(count.first().toLongLong(), 4);
}

TEST_F(BookmarkViews, TheCopyShortcutCopiesTheSelectedLinksAndNothingOfAFolder)
{
    BookmarkTreeView tree(*library, chrome.id(), defaults());
    tree.view().expandAll();
    // Select without Clear adds the row to those already selected, so the three calls below build
    // up one selection.
    const auto select = [&](const QString& id) {
        tree.view().selectionModel()->select(tree.model().indexOf(id),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(u"chrome/Default/6"_s);
    select(u"chrome/Default/3"_s); // a folder
    select(u"chrome/Default/2"_s);
    // A known text, so that a shortcut that does nothing can be told from one that copies.
    QGuiApplication::clipboard()->setText(u"before"_s);
    QTest::keySequence(&tree.view(), QKeySequence::Copy);
    // One URL a line in the order of the tree, not of the selection: 2 comes before 6. Folder 3
    // adds nothing, not even the link inside it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://zeta.example/\nhttps://mid.example/"_s);

    // Folders alone, a source's folder too: their menu offers no copy, and the shortcut leaves the
    // clipboard as it was.
    BookmarkTreeView all(*library, std::nullopt, defaults());
    all.view().expandAll();
    // Runs the same checks on an ordinary folder in the tree of one source and on a source's own
    // folder in the tree of every source. The latter's id is "source/" followed by the source's
    // id.
    for (const auto& [view, folder] :
         {std::pair{&tree, u"chrome/Default/3"_s}, std::pair{&all, u"source/"_s + chrome.id()}}) {
        const QModelIndex index = view->model().indexOf(folder);
        ASSERT_TRUE(index.isValid()) << folder.toStdString();
        view->view().selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const BookmarkTree::MenuArguments arguments = view->tree().menuArguments({folder});
        // Builds the menu's entries from the tree's arguments without opening a menu, then looks
        // at their texts.
        for (const LinkMenuEntry& entry : LinkMenu{arguments.items, {}, arguments.editTarget, {}}.entries())
            EXPECT_FALSE(entry.text.startsWith(u"Copy"_s)) << entry.text.toStdString();
        QGuiApplication::clipboard()->setText(u"before"_s);
        QTest::keySequence(&view->view(), QKeySequence::Copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s) << folder.toStdString();
    }

    const auto table = flatTable({std::nullopt, u"news"_s, {}, Grouping::none});
    // No header was clicked on this table, and Alpha news is in its first row.
    table->view().selectionModel()->select(table->model().index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keySequence(&table->view(), QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://alpha.example/"_s);
}

TEST_F(BookmarkViews, TheSelectionOutlivesNewListsAndSourcesWhileItsRowsAreAway)
{
    const auto table = flatTable({std::nullopt, u"news"_s, {}, Grouping::none});
    SectionedTableView& view = table->view();
    view.selectionModel()->select(table->model().index(0, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(view.selectedIDs(), QSet<QString>{u"chrome/Default/5"_s});

    // The first search takes the selected row out of the list and the second brings it back, so
    // the selection has to be held by id, not by row.
    for (const QString& search : {u"zeta"_s, u"news"_s}) {
        const int before = table->table().tableID();
        table->setInputs({std::nullopt, search, {}, Grouping::none});
        // Waits for the id to rise by exactly one, which shows that the new list has replaced the
        // old before the next search starts.
        ASSERT_TRUE(EventWait::until([&] { return table->table().tableID() == before + 1; }));
    }
    EXPECT_EQ(view.selectedIDs(), QSet<QString>{u"chrome/Default/5"_s});

    BookmarkTreeView tree(*library, std::nullopt, defaults());
    tree.view().expandAll();
    tree.view().selectionModel()->select(tree.model().indexOf(u"chrome/Default/4"_s),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Reading lies at depth 2 under the source's folder and at depth 1 in the tree of one source.
    // It is closed by default at both, so its open state here can come only from what was kept for
    // its id.
    tree.setSourceID(chrome.id());
    EXPECT_EQ(tree.view().selectedIDs(), QSet<QString>{u"chrome/Default/4"_s});
    EXPECT_TRUE(tree.view().isExpanded(tree.model().indexOf(u"chrome/Default/3"_s))); // opened by the user
}

TEST_F(BookmarkViews, ColumnLayoutsAreKeptUnderEachTablesKeyAndTitleCannotBeHidden)
{
    // The two views have just QWidget in common here, so each case brings its own functions to
    // make one and to reach its table and header. The casts are valid because a case passes them
    // what its own make returned.
    struct Case {
        QString key;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<SectionedTableView&(QWidget&)> view;
        std::function<ColumnHeader&(QWidget&)> header;
    } cases[] = {
        {u"columns.bookmarkTree"_s,
         [&] { return std::make_unique<BookmarkTreeView>(*library, chrome.id(), defaults()); },
         [](QWidget& w) -> SectionedTableView& { return static_cast<BookmarkTreeView&>(w).view(); },
         [](QWidget& w) -> ColumnHeader& { return static_cast<BookmarkTreeView&>(w).header(); }},
        {u"columns.bookmarkSearch"_s,
         [&] {
             return flatTable({chrome.id(), u"x"_s});
         },
         [](QWidget& w) -> SectionedTableView& { return static_cast<BookmarkTableView&>(w).view(); },
         [](QWidget& w) -> ColumnHeader& { return static_cast<BookmarkTableView&>(w).header(); }},
    };
    for (const Case& c : cases) {
        {
            const std::unique_ptr<QWidget> first = c.make();
            // Making a table must not store a layout. The key appears with the first change, the
            // resize on the next line.
            EXPECT_FALSE(defaults().contains(c.key));
            c.view(*first).header()->resizeSection(1, 377);
            EXPECT_TRUE(defaults().contains(c.key)) << c.key.toStdString();

            QMenu menu;
            // The menu lists the columns in their order, Title first. Title's entry is disabled,
            // which is what keeps it from being hidden.
            c.header(*first).fillMenu(menu);
            ASSERT_GE(menu.actions().size(), 3);
            EXPECT_FALSE(menu.actions().first()->isEnabled()); // Title
            EXPECT_TRUE(menu.actions().at(1)->isEnabled());
            menu.actions().at(2)->toggle(); // hides the third column
        }
        // The first table is gone by now, so the width and the hidden column can have come from
        // the settings alone.
        const std::unique_ptr<QWidget> again = c.make();
        EXPECT_EQ(c.view(*again).header()->sectionSize(1), 377) << c.key.toStdString();
        EXPECT_TRUE(c.view(*again).header()->isSectionHidden(2));
    }
}

TEST_F(BookmarkViews, TheTreesColumnLayoutSurvivesAnotherSourceAndAReload)
{
    // Checks the layout twice, in the live header by section number and in the settings by column
    // name, so that a change lost in one of them can't hide behind the other.
    const auto sameLayout = [&](BookmarkTreeView& tree, const char* when) {
        QHeaderView* header = tree.view().header();
        EXPECT_TRUE(header->isSectionHidden(1)) << when;
        EXPECT_EQ(header->sectionSize(2), 133) << when;
        const ColumnCustomization stored = ColumnLayout::load(ColumnLayout::bookmarkTreeKey, defaults());
        EXPECT_FALSE(stored.columns.value(u"url"_s).shown) << when;
        EXPECT_EQ(stored.columns.value(u"added"_s).width, 133) << when;
        // Title, never sized by the user, keeps taking the spare width.
        EXPECT_FALSE(stored.columns.value(u"title"_s).width.has_value()) << when;
    };
    {
        BookmarkTreeView tree(*library, chrome.id(), defaults());
        QMenu menu;
        tree.header().fillMenu(menu);
        menu.actions().at(1)->toggle(); // hides URL
        // Section 2 is the date column, stored as "added". The width of 133 is what later checks
        // look for.
        tree.view().header()->resizeSection(2, 133);
        sameLayout(tree, "as made");

        // Switching sources gives the model new rows, and the header must not fall back to default
        // widths or show URL again.
        tree.setSourceID(std::nullopt);
        sameLayout(tree, "for every source");
        tree.setSourceID(chrome.id());
        // The second load raises the generation from 1 to 2, so the check that follows sees the
        // tree on the new snapshot.
        library->load();
        ASSERT_TRUE(EventWait::until([&] { return library->generation() == 2 && !library->isLoading(); }));
        sameLayout(tree, "after a reload");
    }
    // Made after the first tree was destroyed at the end of the block above, so its layout has to
    // come from the stored settings.
    BookmarkTreeView again(*library, chrome.id(), defaults());
    sameLayout(again, "after a restart");
}

} // namespace
