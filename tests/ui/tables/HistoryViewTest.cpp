// The history table on screen (offscreen), over a library read from real Chrome files in a temporary
// home: header clicks sort, Return opens the selected rows through the recording applications, and the
// column layout the user makes is kept.
#include "ChromiumFixture.h"
#include "EventWait.h"
#include "FakeApplications.h"
#include "TempHome.h"

#include "ui/rows/RowSort.h"
#include "ui/tables/ColumnHeader.h"
#include "ui/tables/HistoryView.h"
#include "ui/tables/SectionedTableView.h"

#include "library/Library.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonObject>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class HistoryViewOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        QJsonObject profiles{{u"Default"_s, ChromiumFixture::profileEntry(u"Person 1"_s)}};
        if (withWork)
            profiles.insert(u"Work"_s, ChromiumFixture::profileEntry(u"Work"_s));
        ChromiumFixture::writeLocalState(Source::Kind::chrome, profiles);
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELLORY_TEST_DATA "/chromium/hindsight-60/History"),
                                ChromiumFixture::profileFolder(chrome) + u"/History"_s));
        if (withWork) {
            // Newer than every visit of the copied file: the first rows on screen are Work's.
            const qint64 now = ChromiumFixture::chromiumTime(QDateTime::currentMSecsSinceEpoch());
            // Work A is 1000 time units newer than Work B, so the newest-first order is Work A,
            // Work B, then the copied visits.
            ChromiumFixture::writeHistory(work, {{1, u"https://work.test/a"_s, u"Work A"_s, now, 3},
                                                 {2, u"https://work.test/b"_s, u"Work B"_s, now - 1000, 1}});
        }
        applications.installChromeAndEdge();
        library = std::make_unique<Library>(Defaults(settingsFile()));
        library->start();
        // The load ends through the event loop. Both conditions are needed: a generation has
        // arrived, and no further load is running that would replace it.
        ASSERT_TRUE(EventWait::until([&] { return library->generation() >= 1 && !library->isLoading(); }));
        ASSERT_GT(library->snapshot().history.size(), 3);
    }

    // Each Defaults is made afresh on this one path, so a second view, or a check in a test, sees
    // what an earlier view stored and not what an object remembers.
    QString settingsFile() const { return home.path() + u"/settings.ini"_s; }

    // Returns a view that is exposed and filled: visualRect and mouse clicks need a laid-out
    // window, and the rows may arrive after the constructor returns. The checks are EXPECT because
    // googletest's ASSERT can't be used in a function that returns a value.
    std::unique_ptr<HistoryView> makeView(HistoryTable::Inputs inputs = {})
    {
        auto view = std::make_unique<HistoryView>(*library, HistoryTable::Mode::recent, std::move(inputs),
                                                  Defaults(settingsFile()));
        view->resize(1000, 600);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(EventWait::until([&] { return view->model().shownRows().size() > 3; }));
        return view;
    }

    // Members are destroyed in reverse order, so the library goes first, while the recorder and
    // the home folder still exist.
    TempHome home;
    FakeApplications applications;
    const Source chrome = ChromiumFixture::source(Source::Kind::chrome, u"Default"_s);
    const Source work = ChromiumFixture::source(Source::Kind::chrome, u"Work"_s, u"Work"_s);
    bool withWork = false;
    std::unique_ptr<Library> library;
};

class HistoryViewOfTwoProfiles : public HistoryViewOnScreen {
protected:
    HistoryViewOfTwoProfiles() { withWork = true; }
};

TEST_F(HistoryViewOnScreen, AHeaderClickSortsAndReturnOpensTheSelectedRows)
{
    std::unique_ptr<HistoryView> view = makeView();
    SectionedTableView& table = view->view();
    QHeaderView* header = table.header();

    // Attached before the click, so that a publication can't slip by between the click and the
    // wait.
    QSignalSpy published(&view->table(), &HistoryTable::published);
    // Twenty pixels in from the section's left edge keeps clear of the border, where a press would
    // start a resize instead of a sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    // The order changes with the click itself, but the rows follow with the next publication, so
    // the checks on the rows come after the wait.
    EXPECT_EQ(view->table().order().first(), (SortComparator<HistoryColumn>{HistoryColumn::title, SortOrder::forward}));
    ASSERT_TRUE(EventWait::until([&] { return !published.isEmpty(); }));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    const QCollator collator = textCollator();
    const QList<HistoryItem>& rows = view->model().shownRows();
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_LE(collator.compare(rows[i - 1].title, rows[i].title), 0)
            << qPrintable(rows[i - 1].title) << " / " << qPrintable(rows[i].title);

    const QRect first = table.visualRect(view->model().indexOfPosition(0, 1));
    const QRect second = table.visualRect(view->model().indexOfPosition(1, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    ASSERT_EQ(table.selectedIDs().size(), 2);
    QTest::keyClick(&table, Qt::Key_Return);

    ASSERT_EQ(applications.started.size(), 2);
    // Each row is a start of its own, in row order. The "--" ends the options, so a URL can't be
    // taken for a switch.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(applications.started[i].program, u"/fake/chrome"_s);
        EXPECT_EQ(applications.started[i].arguments,
                  (QStringList{u"--profile-directory=Default"_s, u"--"_s, rows[i].url}));
    }

    // A second click on the leading column reverses it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    ASSERT_TRUE(EventWait::until([&] { return view->table().order().first().order == SortOrder::reverse; }));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(HistoryViewOnScreen, TheContextMenuActsOnTheClickedRowOrTheWholeSelection)
{
    std::unique_ptr<HistoryView> view = makeView();
    SectionedTableView& table = view->view();
    // Emits the table's request signal at the centre of the row's URL cell, without a real right
    // click, and reads the menu that the view then has as a child. The list is empty when there is
    // no menu.
    const auto menuTexts = [&](int row) {
        const QRect place = table.visualRect(view->model().indexOfPosition(row, 1));
        Q_EMIT table.customContextMenuRequested(place.center());
        QMenu* menu = view->findChild<QMenu*>();
        QStringList texts;
        if (!menu)
            return texts;
        for (QAction* action : menu->actions())
            texts.append(action->isSeparator() ? u"-"_s : action->text());
        // Removed at once, or findChild in the next call could return this old menu.
        menu->close();
        delete menu;
        return texts;
    };
    table.selectionModel()->select(view->model().indexOfPosition(0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(view->model().indexOfPosition(1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Rows of one source offer that browser's history page; a selected row brings the whole selection.
    const QStringList selection = menuTexts(1);
    ASSERT_FALSE(selection.isEmpty());
    EXPECT_EQ(selection.first(), u"Show Chrome History"_s);
    EXPECT_TRUE(selection.contains(u"Copy 2 URLs"_s)) << qPrintable(selection.join(u" | "_s));
    // A row outside the selection is chosen alone.
    EXPECT_TRUE(menuTexts(5).contains(u"Copy URL"_s));
}

TEST_F(HistoryViewOnScreen, AReSortKeepsTheScrollPositionANewSearchStartsAtTheTopAndBothKeepTheSelection)
{
    std::unique_ptr<HistoryView> view = makeView();
    view->resize(1000, 200);
    SectionedTableView& table = view->view();
    QScrollBar* scroll = table.verticalScrollBar();
    // A scroll bar clamps its value to the maximum: with a maximum of 3, setting 5 would give 3,
    // and the comparison with 5 below would fail for the wrong reason.
    ASSERT_TRUE(EventWait::until([&] { return scroll->maximum() > 5; }));
    scroll->setValue(5);
    // The row is followed by its ID, since its position can change with each sort, search and
    // grouping below.
    const QString selected = view->model().indexOfPosition(8).data(SectionedModel::rowIDRole).toString();
    table.selectionModel()->select(view->model().indexOfPosition(8),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    QSignalSpy published(&view->table(), &HistoryTable::published);
    view->table().sortBy(HistoryColumn::url);
    // The counts 1 to 4 in this test rely on one publication per change, so each wait is for the
    // list that its own change brought.
    ASSERT_TRUE(EventWait::until([&] { return published.size() == 1; }));
    EXPECT_EQ(scroll->value(), 5);
    EXPECT_EQ(table.selectedIDs(), QSet<QString>{selected});

    // A search that still shows the selected row keeps it selected; one that leaves it out selects
    // nothing, and the row is selected again when a later list shows it.
    const QList<HistoryItem>& shown = view->model().shownRows();
    const auto item = std::find_if(shown.begin(), shown.end(), [&](const HistoryItem& row) { return row.id == selected; });
    ASSERT_NE(item, shown.end());
    // A copy, because the next setInputs replaces the list that item points into.
    const QString url = item->url;
    view->setInputs({std::nullopt, url, std::nullopt, Grouping::none});
    ASSERT_TRUE(EventWait::until([&] { return published.size() == 2; }));
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(table.selectedIDs(), QSet<QString>{selected});
    view->setInputs({std::nullopt, u"no page has this in it"_s, std::nullopt, Grouping::none});
    ASSERT_TRUE(EventWait::until([&] { return published.size() == 3; }));
    EXPECT_TRUE(table.selectedIDs().isEmpty());
    // Shows that the selection also comes back in a grouped list, where the row stands under a
    // day's section.
    view->setInputs({std::nullopt, QString(), std::nullopt, Grouping::day});
    ASSERT_TRUE(EventWait::until([&] { return published.size() == 4; }));
    EXPECT_EQ(table.selectedIDs(), QSet<QString>{selected});
}

TEST_F(HistoryViewOnScreen, TheColumnLayoutTheUserMakesIsKept)
{
    {
        // This view is gone at the end of the block, so the next one can get the layout only from
        // what was stored.
        std::unique_ptr<HistoryView> view = makeView();
        QHeaderView* header = view->view().header();
        ASSERT_EQ(header->count(), 5); // Source too: Recent History of every source
        QMenu menu;
        view->header().fillMenu(menu);
        const QList<QAction*> actions = menu.actions();
        ASSERT_EQ(actions.size(), 5);
        EXPECT_FALSE(actions[0]->isEnabled()) << "Title can't be hidden";
        EXPECT_TRUE(actions[0]->isChecked());
        actions[1]->toggle(); // hide URL
        header->resizeSection(2, 222);
        // moveSection takes positions on screen, so logical column 3 is translated first; it then
        // stands leftmost.
        header->moveSection(header->visualIndex(3), 0);
        // Below its minimum a column stays at the minimum.
        header->resizeSection(4, 10);
        EXPECT_EQ(header->sectionSize(4), 90);
    }
    std::unique_ptr<HistoryView> again = makeView();
    QHeaderView* header = again->view().header();
    EXPECT_TRUE(header->isSectionHidden(1));
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_EQ(header->sectionSize(2), 222);
    EXPECT_EQ(header->visualIndex(3), 0);
    EXPECT_EQ(ColumnLayout::load(ColumnLayout::historyKey, Defaults(settingsFile())), again->header().layout());

    // One source's history has no Source column; a change there keeps what was stored for it.
    again->setInputs({chrome.id(), QString(), std::nullopt, Grouping::none});
    // The column leaves the header only when the new list arrives; a resize before that would act
    // on the layout of five columns.
    ASSERT_TRUE(EventWait::until([&] { return header->count() == 4; }));
    header->resizeSection(0, 400);
    const ColumnCustomization stored = ColumnLayout::load(ColumnLayout::historyKey, Defaults(settingsFile()));
    EXPECT_EQ(stored.columns.value(u"title"_s).width, 400);
    // Source is not in the header now, yet its stored width is still the 90 it was held at above:
    // storing four columns must not drop the fifth.
    EXPECT_EQ(stored.columns.value(u"source"_s).width, 90);
}

TEST_F(HistoryViewOnScreen, TheCopyShortcutCopiesTheSelectedRowsURLsAsTheMenuDoes)
{
    std::unique_ptr<HistoryView> view = makeView();
    SectionedTableView& table = view->view();
    const QList<HistoryItem>& rows = view->model().shownRows();
    // A marker, so that a shortcut that copies nothing can't pass on text left by another test.
    QGuiApplication::clipboard()->setText(u"before"_s);
    // Row 2 is current and selected first, row 0 is added after it. The expected text starts with
    // row 0, so neither the current cell nor the order of selecting matters.
    table.setCurrentIndex(view->model().indexOfPosition(2));
    table.selectionModel()->select(view->model().indexOfPosition(2),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table.selectionModel()->select(view->model().indexOfPosition(0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keySequence(&table, QKeySequence::Copy);
    // In the rows' order, one per line, whatever cell is current.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), rows[0].url + u'\n' + rows[2].url);
}

TEST_F(HistoryViewOnScreen, TitleTakesTheSpareWidthUntilTheUserSizesIt)
{
    const auto shownWidth = [](QHeaderView* header) {
        int sum = 0;
        for (int logical = 0; logical < header->count(); ++logical)
            if (!header->isSectionHidden(logical))
                sum += header->sectionSize(logical);
        return sum;
    };
    {
        std::unique_ptr<HistoryView> view = makeView();
        view->resize(1600, 600);
        QHeaderView* header = view->view().header();
        // A bound rather than 1600, since frame and scroll bar can take some of the window's
        // width. The wait lets the resize reach the header.
        ASSERT_TRUE(EventWait::until([&] { return header->width() > 1400; }));
        // No blank beyond the last column; the others keep their ideal widths.
        EXPECT_EQ(shownWidth(header), header->width());
        // Title and URL both have an ideal width of 320. URL stays at it, and Title grows by what
        // is left over.
        EXPECT_GT(header->sectionSize(0), 320);
        EXPECT_EQ(header->sectionSize(1), 320);
        // Hiding a column gives its room to Title too.
        QMenu menu;
        view->header().fillMenu(menu);
        menu.actions()[1]->toggle();
        EXPECT_EQ(shownWidth(header), header->width());
        // Narrower than the columns' ideal widths: Title keeps its own, and the table scrolls.
        view->resize(500, 600);
        ASSERT_TRUE(EventWait::until([&] { return header->width() < 500; }));
        EXPECT_EQ(header->sectionSize(0), 320);

        // Once the user sizes Title, that width holds, also in a wider window.
        header->resizeSection(0, 400);
        view->resize(1600, 600);
        ASSERT_TRUE(EventWait::until([&] { return header->width() > 1400; }));
        EXPECT_EQ(header->sectionSize(0), 400);
    }
    std::unique_ptr<HistoryView> again = makeView();
    again->resize(1600, 600);
    QHeaderView* header = again->view().header();
    ASSERT_TRUE(EventWait::until([&] { return header->width() > 1400; }));
    EXPECT_EQ(header->sectionSize(0), 400);
}

TEST_F(HistoryViewOnScreen, EveryRowIsAsHighAsItsIconInEveryGrouping)
{
    std::unique_ptr<HistoryView> view = makeView();
    SectionedTableView& table = view->view();
    // An item view with no icon size set reports an invalid size and draws at the style's small
    // icon size, so that is the least height a row needs.
    const int icon = table.iconSize().isValid() ? table.iconSize().height()
                                                : table.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &table);
    std::optional<int> flat;
    for (const Grouping grouping : {Grouping::none, Grouping::day, Grouping::site}) {
        QSignalSpy published(&view->table(), &HistoryTable::published);
        view->setInputs({std::nullopt, QString(), std::nullopt, grouping});
        // The first pass has rows already, since makeView waited for them; each later pass must
        // wait for its own list.
        if (grouping != Grouping::none) {
            ASSERT_TRUE(EventWait::until([&] { return !published.isEmpty(); }));
        }
        const QModelIndex row = view->model().indexOfPosition(0);
        // Without an icon the height check below would prove nothing about icons.
        ASSERT_TRUE(row.data(Qt::DecorationRole).isValid());
        const int height = table.visualRect(row).height();
        EXPECT_GE(height, icon) << static_cast<int>(grouping);
        if (!flat)
            flat = height;
        EXPECT_EQ(height, *flat) << static_cast<int>(grouping);
        if (grouping != Grouping::none) {
            EXPECT_EQ(table.visualRect(view->model().indexOfSection(0)).height(), *flat);
        }
    }
}

TEST_F(HistoryViewOfTwoProfiles, TheColumnLayoutSurvivesReloadsAndAProfileSwitchedOff)
{
    // Checks both what the header shows and what is stored, as one could be right while the other
    // is lost. The label tells which step failed.
    const auto sameLayout = [&](const HistoryView& view, const char* when) {
        QHeaderView* header = const_cast<HistoryView&>(view).view().header();
        EXPECT_EQ(header->count(), 5) << when;
        EXPECT_TRUE(header->isSectionHidden(1)) << when;
        EXPECT_EQ(header->sectionSize(2), 222) << when;
        EXPECT_EQ(header->visualIndex(4), 4) << when;
        const ColumnCustomization stored = ColumnLayout::load(ColumnLayout::historyKey, Defaults(settingsFile()));
        EXPECT_FALSE(stored.columns.value(u"url"_s).shown) << when;
        EXPECT_EQ(stored.columns.value(u"lastVisited"_s).width, 222) << when;
        // No step resizes this column, so its 56 must come through each rebuild of the header
        // unchanged.
        EXPECT_EQ(stored.columns.value(u"visits"_s).width, 56) << when;
    };
    {
        std::unique_ptr<HistoryView> view = makeView({std::nullopt, QString(), std::nullopt, Grouping::day});
        ASSERT_EQ(view->model().shownRows().first().source, work);
        QHeaderView* header = view->view().header();
        QMenu menu;
        view->header().fillMenu(menu);
        menu.actions()[1]->toggle(); // hide URL
        header->resizeSection(2, 222);
        sameLayout(*view, "as made");

        QSignalSpy published(&view->table(), &HistoryTable::published);
        const qint64 generation = library->generation();
        library->load();
        // Both are needed: the library can reach its new generation before the table has published
        // rows from it.
        ASSERT_TRUE(EventWait::until([&] { return library->generation() > generation && !published.isEmpty(); }));
        sameLayout(*view, "after a reload");

        published.clear();
        library->setEnabled(false, work);
        // Work's visits are the newest, so a row of Default on top means that they are gone. A
        // publication alone might still show them.
        ASSERT_TRUE(EventWait::until([&] {
            return !published.isEmpty() && view->model().shownRows().first().source == chrome;
        }));
        sameLayout(*view, "after a profile was switched off");
    }
    // Work is still switched off here, so one profile is left, and the Source column must be there
    // all the same.
    std::unique_ptr<HistoryView> again = makeView({std::nullopt, QString(), std::nullopt, Grouping::day});
    sameLayout(*again, "after a restart");
}

} // namespace
