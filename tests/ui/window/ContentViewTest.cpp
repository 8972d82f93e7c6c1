// The main window's logic over a library of stand-in profiles: panes, sidebar, detail, title, subtitle,
// toolbar state, the pane reset rule and the export hand-off.
#include "EventWait.h"
#include "WindowLibrary.h"

#include "ui/window/ContentView.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Source& work = workProfile;
const Source& home = homeProfile;

// One link inside a folder is enough to make the source exportable. The tests of the limit pass
// 999 or 1000 visits instead of 3.
StubProfile workWithBookmarks(int historyCount = 3)
{
    return {work,
            {WindowLibrary::folder(work, u"1"_s, u"Bar"_s,
                                   {WindowLibrary::link(work, u"2"_s, u"Docs"_s, u"https://docs.example/"_s)})},
            WindowLibrary::visits(work, historyCount, u"news.example"_s)};
}

// The folder gives the source a bookmarks tree with nothing in it to export, the case between
// having bookmarks and having none.
StubProfile homeWithout()
{
    return {
        home, {WindowLibrary::folder(home, u"1"_s, u"Empty"_s, {})}, WindowLibrary::visits(home, 2, u"a.example"_s)};
}

// The pane with the search and the site filter set as given.
void show(ContentView& view, const std::optional<Pane>& pane, const QString& search, const std::optional<QString>& site)
{
    // Search and site outlive a change of pane, so both are set on each call, a missing site by
    // clearing it; otherwise one case would leak into the next.
    view.setPane(pane);
    view.setSearch(search);
    if (site)
        view.onlySite(*site);
    else
        view.clearSite();
}

class ContentViewTest : public testing::Test {
protected:
    // Expected texts such as "2,345 items" need US digit grouping, which the C locale set
    // afterwards doesn't write.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The view is made before the library starts, so it lives through the first load, and is
    // returned after it. It works on the library inside stubs and must be gone before stubs is; a
    // test's local variable is, as the fixture's members are destroyed later.
    std::unique_ptr<ContentView> started(QList<StubProfile> profiles)
    {
        stubs = std::make_unique<WindowLibrary>(std::move(profiles));
        auto view = std::make_unique<ContentView>(stubs->library(), stubs->defaults());
        EXPECT_TRUE(stubs->start());
        return view;
    }

    std::unique_ptr<WindowLibrary> stubs;
};

TEST_F(ContentViewTest, StartsOnRecentHistoryAndReadsUntilTheFirstLoadEnds)
{
    StubProfile broken = workWithBookmarks();
    broken.historyProblem = u"no such table: urls"_s;
    // Built step by step and not through started(), which returns only after the load, while the
    // state before it is checked here.
    stubs = std::make_unique<WindowLibrary>(QList<StubProfile>{broken});
    ContentView view(stubs->library(), stubs->defaults());

    EXPECT_EQ(view.pane(), Pane::history());
    EXPECT_EQ(text(view.title()), "Recent History");
    // Work isn't loaded yet, but the pane stays on it: its problem is what the subtitle shows once
    // the load has ended.
    view.setPane(Pane::history(work.id()));
    EXPECT_EQ(text(view.subtitle()), "Reading\u2026");

    // A table counted the empty library before the first load.
    view.setRowCount(0);
    int changes = 0;
    QObject::connect(&view, &ContentView::changed, &view, [&] { ++changes; });
    ASSERT_TRUE(stubs->start());
    EXPECT_GT(changes, 0);
    EXPECT_NE(view.subtitle().indexOf(u"no such table: urls"_s), -1) << text(view.subtitle());
    // That count was of rows that are no longer the library's: nothing until a table counts again.
    view.setPane(Pane::history());
    EXPECT_EQ(text(view.subtitle()), "");
    view.setRowCount(0);
    EXPECT_EQ(text(view.subtitle()), "0 items");
    view.setRowCount(std::nullopt);
    EXPECT_EQ(text(view.subtitle()), "");
}

TEST_F(ContentViewTest, SidebarListsTheLibraryThenEachSourceInTheUsersOrder)
{
    Source safari = Source::safari();
    Source safariProfile{Source::Kind::safari, u"ABC"_s, u"Travel"_s, Source::SafariBookmarks::none()};
    auto view = started({{safari}, {safariProfile}, workWithBookmarks(), homeWithout()});

    struct Row {
        std::string text;
        Pane pane;
        bool exports;
    };
    struct Section {
        std::string header;
        QList<Row> rows;
    };
    const QList<Section> expected{
        {"Library",
         {{"Recent History", Pane::history(), false},
          {"Most Visited", Pane::mostVisited(), false},
          {"All Bookmarks", Pane::bookmarks(), true}}},
        {"Safari",
         {{"History", Pane::history(u"safari"_s), false}, {"Bookmarks", Pane::bookmarks(u"safari"_s), false}}},
        // A Safari profile that owns no bookmarks has no Bookmarks row.
        {"Safari - Travel", {{"History", Pane::history(safariProfile.id()), false}}},
        {"Chrome - Work",
         {{"History", Pane::history(work.id()), false}, {"Bookmarks", Pane::bookmarks(work.id()), true}}},
        // Only empty folders: the row is there, its export is not enabled.
        {"Chrome - Home",
         {{"History", Pane::history(home.id()), false}, {"Bookmarks", Pane::bookmarks(home.id()), false}}},
    };
    const QList<ContentView::SidebarSection> sections = view->sidebar();
    ASSERT_EQ(sections.size(), expected.size());
    for (qsizetype s = 0; s < sections.size(); ++s) {
        EXPECT_EQ(text(sections[s].header), expected[s].header);
        ASSERT_EQ(sections[s].rows.size(), expected[s].rows.size()) << expected[s].header;
        for (qsizetype r = 0; r < sections[s].rows.size(); ++r) {
            const ContentView::SidebarRow& row = sections[s].rows[r];
            EXPECT_EQ(text(row.text), expected[s].rows[r].text);
            EXPECT_EQ(row.pane, expected[s].rows[r].pane) << expected[s].header << " " << r;
            EXPECT_EQ(row.isBookmarksRow, row.pane.kind == Pane::Case::bookmarks);
            EXPECT_EQ(row.exportEnabled, expected[s].rows[r].exports) << expected[s].header << " " << r;
            // A source's rows tell a screen reader whose they are; the library's need no more than their text.
            EXPECT_EQ(text(row.accessibleName), s == 0 ? std::string() : expected[s].header + " " + text(row.text));
        }
    }

    // Among the sources Safari is 0, Travel 1, Work 2 and Home 3. Home moves to 0 there, but to 1
    // in the sidebar, because section 0 is Library. Nothing is waited for: the new order shows at
    // once.
    stubs->library().moveProfiles({3}, 0);
    EXPECT_EQ(text(view->sidebar()[1].header), "Chrome - Home");

    ASSERT_TRUE(stubs->reload({}));
    ASSERT_EQ(view->sidebar().size(), 1);
    EXPECT_EQ(view->sidebar().first().rows.size(), 3);
}

TEST_F(ContentViewTest, TitleNamesThePaneBySourceName)
{
    // Shares the name Work with the Chrome profile. The title uses the name alone, so both panes
    // read "Work History".
    const Source edgeWork{Source::Kind::edge, u"Default"_s, u"Work"_s, {}};
    auto view = started({workWithBookmarks(), {edgeWork}});
    struct Case {
        std::optional<Pane> pane;
        std::string title;
    };
    const Case cases[] = {
        {std::nullopt, "Pellory"},
        {Pane::mostVisited(), "Most Visited"},
        {Pane::history(), "Recent History"},
        {Pane::history(work.id()), "Work History"},
        {Pane::history(edgeWork.id()), "Work History"},
        {Pane::history(u"chrome/Gone"_s), "Recent History"},
        {Pane::bookmarks(), "All Bookmarks"},
        {Pane::bookmarks(work.id()), "Work Bookmarks"},
        {Pane::bookmarks(u"chrome/Gone"_s), "All Bookmarks"},
    };
    for (const Case& c : cases) {
        view->setPane(c.pane);
        EXPECT_EQ(text(view->title()), c.title);
    }
}

TEST_F(ContentViewTest, SubtitleCountsShowsProblemsAndTheLimitNote)
{
    StubProfile full = workWithBookmarks(1000);
    StubProfile broken = homeWithout();
    broken.historyProblem = u"disk I/O error"_s;
    auto view = started({full, broken});
    // Taken from the snapshot, so that the test doesn't repeat the library's wording. It must not
    // be empty, or a blank subtitle would match it.
    const QString problem = stubs->library().snapshot().problems.value(home.id()).join(u'\n');
    ASSERT_FALSE(problem.isEmpty());

    struct Case {
        std::optional<Pane> pane;
        QString search;
        std::optional<QString> site;
        int rowCount;
        bool capped;
        std::string subtitle;
    };
    // Row count and capped flag are handed in, not counted from the visits, so 2345 needs no such
    // library. With no filter the snapshot decides on the note, and a false flag doesn't hide it.
    // With a search or site the flag decides: "news" with 12 rows and false gives "12 items", with
    // 1000 and true the note follows. A problem replaces the count, so the 5 is not shown.
    const Case cases[] = {
        {Pane::history(), {}, {}, 2345, false, "2,345 items \u00B7 latest 1,000 from each source"},
        {Pane::history(work.id()), {}, {}, 1000, false, "1,000 items \u00B7 latest 1,000"},
        // The source with a problem: its own panes show it, the others count.
        {Pane::history(home.id()), {}, {}, 5, false, text(problem)},
        {Pane::bookmarks(home.id()), {}, {}, 5, false, text(problem)},
        {Pane::bookmarks(), {}, {}, 0, false, "0 items"},
        {Pane::bookmarks(work.id()), {}, {}, 1, false, "1 item"},
        // A search or site filter: the note follows the last search alone.
        {Pane::history(), u"news"_s, {}, 12, false, "12 items"},
        {Pane::history(), u"news"_s, {}, 1000, true, "1,000 items \u00B7 latest 1,000 from each source"},
        {Pane::history(), {}, u"news.example"_s, 3, true, "3 items \u00B7 latest 1,000 from each source"},
        // Only blanks is no search: the snapshot decides.
        {Pane::history(), u" \t\u3000"_s, {}, 7, false, "7 items \u00B7 latest 1,000 from each source"},
        {Pane::mostVisited(), {}, {}, 1000, false, "1,000 items \u00B7 top 1,000 from each source"},
        {Pane::mostVisited(), u"x"_s, {}, 4, false, "4 items"},
        // No pane: nothing to describe.
        {std::nullopt, {}, {}, 1, true, ""},
    };
    for (const Case& c : cases) {
        show(*view, c.pane, c.search, c.site);
        view->setRowCount(c.rowCount);
        view->setIsCapped(c.capped);
        EXPECT_EQ(text(view->subtitle()), c.subtitle) << text(view->title()) << " search '" << text(c.search) << "'";
    }
}

TEST_F(ContentViewTest, HoldsLatestOnlyOnceASourceReachesTheLimit)
{
    auto view = started({workWithBookmarks(999), homeWithout()});
    EXPECT_FALSE(view->holdsLatestOnly(Pane::history()));
    EXPECT_FALSE(view->holdsLatestOnly(Pane::mostVisited()));
    // Work has 999 visits, one short of the limit, and Home has 2. Together that is 1001 rows, yet
    // no note appears: the limit is judged per source, not by the total.
    view->setRowCount(1001);
    EXPECT_EQ(text(view->subtitle()), "1,001 items");

    ASSERT_TRUE(stubs->reload({workWithBookmarks(1000), homeWithout()}));
    EXPECT_TRUE(view->holdsLatestOnly(Pane::history()));
    EXPECT_TRUE(view->holdsLatestOnly(Pane::history(work.id())));
    // One source at the limit is enough for the panes of all sources, but Home's own 2 visits
    // leave its pane unmarked.
    EXPECT_FALSE(view->holdsLatestOnly(Pane::history(home.id())));
    EXPECT_TRUE(view->holdsLatestOnly(Pane::mostVisited()));
    // Bookmarks carry no limit note. The 1001 given before the reload is still shown: a reload
    // leaves the count in place, unlike the end of the first load.
    view->setPane(Pane::bookmarks());
    EXPECT_EQ(text(view->subtitle()), "1,001 items");
}

TEST_F(ContentViewTest, DetailShowsTheFolderTreeOnlyWhileNothingNarrowsTheBookmarks)
{
    auto view = started({workWithBookmarks()});
    using Kind = ContentView::Detail::Kind;
    struct Case {
        Pane pane;
        QString search;
        std::optional<QString> site;
        Grouping bookmarkGrouping;
        ContentView::Detail detail;
    };
    // The tree needs three things at once: a search of nothing but blanks, no site and no
    // grouping. Two spaces and a tab count as no search and reach the detail as an empty string,
    // while " do " narrows and is handed on with its spaces. Grouping::site alone is enough for
    // the table. History keeps its own grouping, day, whatever the bookmarks use.
    const Case cases[] = {
        {Pane::history(work.id()),
         u" a "_s,
         {},
         Grouping::none,
         {Kind::recentHistory, work.id(), u" a "_s, {}, Grouping::day, u"columns.history"_s}},
        {Pane::mostVisited(),
         {},
         u"docs.example"_s,
         Grouping::none,
         {Kind::mostVisited, {}, {}, u"docs.example"_s, Grouping::none, u"columns.mostVisited"_s}},
        {Pane::bookmarks(), u"  \t"_s, {}, Grouping::none, {Kind::bookmarkTree, {}, {}, {}, Grouping::none, {}}},
        {Pane::bookmarks(work.id()),
         u" do "_s,
         {},
         Grouping::none,
         {Kind::bookmarkTable, work.id(), u" do "_s, {}, Grouping::none, {}}},
        // A line break is no blank: it is searched for.
        {Pane::bookmarks(), u"\n"_s, {}, Grouping::none, {Kind::bookmarkTable, {}, u"\n"_s, {}, Grouping::none, {}}},
        {Pane::bookmarks(), {}, {}, Grouping::site, {Kind::bookmarkTable, {}, {}, {}, Grouping::site, {}}},
        {Pane::bookmarks(),
         {},
         u"docs.example"_s,
         Grouping::none,
         {Kind::bookmarkTable, {}, {}, u"docs.example"_s, Grouping::none, {}}},
    };
    for (const Case& c : cases) {
        // setPaneGrouping sets the grouping for the current pane's kind, so a bookmarks pane is
        // opened first; show then moves on to the case's own pane. Setting it on each pass also
        // undoes the Grouping::site of an earlier case.
        view->setPane(Pane::bookmarks());
        view->setPaneGrouping(c.bookmarkGrouping);
        show(*view, c.pane, c.search, c.site);
        const ContentView::Detail detail = view->detail();
        EXPECT_EQ(detail, c.detail) << text(view->title()) << " search '" << text(c.search) << "' kind "
                                    << static_cast<int>(detail.kind);
    }
    view->setPane(std::nullopt);
    EXPECT_EQ(view->detail().kind, Kind::placeholder);
}

TEST_F(ContentViewTest, SearchAndSiteStayWhenThePaneChanges)
{
    auto view = started({workWithBookmarks()});
    view->setSearch(u"docs"_s);
    view->onlySite(u"docs.example"_s);
    view->setPane(Pane::bookmarks(work.id()));
    EXPECT_EQ(text(view->search()), "docs");
    EXPECT_EQ(view->site(), u"docs.example"_s);
    view->clearSite();
    EXPECT_EQ(view->site(), std::nullopt);
}

TEST_F(ContentViewTest, GroupingsAreKeptPerPaneKindAndOfferedInMenuOrder)
{
    stubs = std::make_unique<WindowLibrary>();
    {
        // Written before the view exists, since a new view takes its groupings from here. The
        // library is not started in this test: groupings need no load.
        Defaults stored = stubs->defaults();
        stored.setString("grouping.history", u"site"_s);
        stored.setString("grouping.mostVisited", u"Site"_s); // no grouping: read as the initial value
    }
    ContentView view(stubs->library(), stubs->defaults());
    EXPECT_EQ(view.historyGrouping(), Grouping::site);
    EXPECT_EQ(view.mostVisitedGrouping(), Grouping::none);
    EXPECT_EQ(view.bookmarkGrouping(), Grouping::none);

    const auto labels = [&] {
        QStringList out;
        for (const ContentView::GroupingChoice& choice : view.groupingChoices())
            out.append(choice.label + u'=' + rawValue(choice.grouping));
        return out.join(u' ');
    };
    EXPECT_EQ(text(labels()), "Day=day Site=site None=none");
    // Only the kind of the pane decides the choices, so the source need not be in the library.
    // None reads "Folders" here, as ungrouped bookmarks show as a folder tree.
    view.setPane(Pane::bookmarks(u"chrome/Default"_s));
    EXPECT_EQ(text(labels()), "Folders=none Site=site");
    view.setPaneGrouping(Grouping::site);
    EXPECT_EQ(stubs->defaults().string("grouping.bookmarks"), u"site"_s);
    view.setPane(Pane::mostVisited());
    EXPECT_EQ(text(labels()), "None=none Site=site");
    EXPECT_EQ(view.paneGrouping(), Grouping::none);
    view.setPaneGrouping(Grouping::site);
    EXPECT_EQ(stubs->defaults().string("grouping.mostVisited"), u"site"_s);
    EXPECT_EQ(view.historyGrouping(), Grouping::site);
    view.setPane(std::nullopt);
    EXPECT_TRUE(view.groupingChoices().isEmpty());

    // Made while the first view is still alive, so the choices must have been stored when they
    // were made.
    ContentView next(stubs->library(), stubs->defaults());
    EXPECT_EQ(next.bookmarkGrouping(), Grouping::site);
    EXPECT_EQ(next.mostVisitedGrouping(), Grouping::site);
}

TEST_F(ContentViewTest, APaneOfASourceThatWentAwayShowsAllSources)
{
    auto view = started({workWithBookmarks(), homeWithout()});
    view->setPane(Pane::history(work.id()));

    stubs->library().moveProfiles({1}, 0);
    EXPECT_EQ(view->pane(), Pane::history(work.id()));

    // Taken before the change, so that loadedAfter can't miss a load that ends quickly.
    const qint64 generation = stubs->library().generation();
    stubs->library().setEnabled(false, work);
    ASSERT_TRUE(stubs->loadedAfter(generation));
    // The kind of pane stays and only the source is dropped: Work's history becomes Recent
    // History, and Home's bookmarks below become All Bookmarks.
    EXPECT_EQ(view->pane(), Pane::history());

    view->setPane(Pane::bookmarks(home.id()));
    ASSERT_TRUE(stubs->reload({workWithBookmarks()}));
    EXPECT_EQ(view->pane(), Pane::bookmarks());

    // A pane without a source has nothing to lose, so a load must not move it, even one that
    // brings a source back.
    view->setPane(Pane::mostVisited());
    const qint64 again = stubs->library().generation();
    stubs->library().setEnabled(true, work);
    ASSERT_TRUE(stubs->loadedAfter(again));
    EXPECT_EQ(view->pane(), Pane::mostVisited());
}

TEST_F(ContentViewTest, ExportIsOfferedOnlyWhereThereAreBookmarks)
{
    auto view = started({homeWithout()});
    // Home has a folder but no link in it, and a folder alone is nothing to export. A bookmarks
    // pane then shows the button disabled, and there is no export action.
    EXPECT_FALSE(view->hasBookmarks(std::nullopt));
    EXPECT_FALSE(view->exportAction());
    view->setPane(Pane::bookmarks());
    EXPECT_TRUE(view->showsExportButton());
    EXPECT_FALSE(view->exportButtonEnabled());

    ASSERT_TRUE(stubs->reload({homeWithout(), workWithBookmarks()}));
    EXPECT_TRUE(view->hasBookmarks(std::nullopt));
    EXPECT_TRUE(view->hasBookmarks(work.id()));
    EXPECT_FALSE(view->hasBookmarks(home.id()));
    struct Case {
        std::optional<Pane> pane;
        std::optional<QString> actionSource;
        bool button;
        bool enabled;
    };
    // The action takes the pane's source only where that pane has bookmarks to export. For Home,
    // for history and without a pane it names no source, which stands for all. The button shows on
    // bookmarks panes alone and is enabled by what the pane covers, so All Bookmarks is enabled
    // through Work.
    const Case cases[] = {
        {Pane::bookmarks(work.id()), work.id(), true, true}, {Pane::bookmarks(home.id()), std::nullopt, true, false},
        {Pane::bookmarks(), std::nullopt, true, true},       {Pane::history(work.id()), std::nullopt, false, false},
        {std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        view->setPane(c.pane);
        const std::optional<ExportAction> action = view->exportAction();
        ASSERT_TRUE(action);
        EXPECT_EQ(action->sourceID, c.actionSource) << text(view->title());
        EXPECT_EQ(view->showsExportButton(), c.button) << text(view->title());
        EXPECT_EQ(view->exportButtonEnabled(), c.enabled) << text(view->title());
    }

    // Three signals are expected: from the action's open, from the reset to no request and from
    // exportPane. The change of pane between them adds none.
    int exporting = 0;
    QObject::connect(view.get(), &ContentView::exportingChanged, view.get(), [&] { ++exporting; });
    view->exportAction()->open(ExportRequest{work.id()});
    EXPECT_EQ(view->exporting(), ExportRequest{work.id()});
    view->setPane(Pane::bookmarks());
    view->setExporting(std::nullopt);
    view->exportPane();
    EXPECT_EQ(view->exporting(), ExportRequest{});
    EXPECT_EQ(exporting, 3);
}

TEST(ExportHandOff, RequestIdAndActionEquality)
{
    EXPECT_EQ(text(ExportRequest{}.id()), "all");
    EXPECT_EQ(text(ExportRequest{u"chrome/Default"_s}.id()), "chrome/Default");
    int calls = 0;
    // Two actions are equal when their sources are; the callbacks differ here and play no part.
    const ExportAction a{u"chrome/Default"_s, [&](const ExportRequest&) { ++calls; }};
    const ExportAction b{u"chrome/Default"_s, [](const ExportRequest&) {}};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == (ExportAction{std::nullopt, {}}));
    EXPECT_EQ(ExportAction{}, (ExportAction{std::nullopt, {}}));
}

TEST_F(ContentViewTest, ReloadFlagLastsUntilThePressesLoadReturns)
{
    auto view = started({workWithBookmarks()});
    ASSERT_FALSE(view->isReloading());

    const qint64 generation = stubs->library().generation();
    // Holds the load open, so that it can't end before the flag is looked at.
    stubs->holdReads(true);
    view->reload();
    EXPECT_TRUE(view->isReloading());
    EXPECT_TRUE(stubs->library().isLoading());
    // A press while that load runs is merged into it and returns at once.
    view->reload();
    // The flag follows the presses, not the library: the second press has returned, so it is off
    // although the held load still runs.
    EXPECT_FALSE(view->isReloading());
    // Must come before the wait, since a load whose reads are held can't end.
    stubs->holdReads(false);
    ASSERT_TRUE(stubs->loadedAfter(generation));
    EXPECT_FALSE(view->isReloading());
}

} // namespace
