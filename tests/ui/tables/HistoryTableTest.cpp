// The history table's logic over a library of made-up profiles: where its rows come from, the one-entry
// search cache, the list identity, sorting and sections, and what opening and the menu receive.
#include "ChromiumFixture.h"
#include "EventWait.h"
#include "FakeHistoryLibrary.h"
#include "Ids.h"
#include "TempHome.h"

#include "ui/tables/HistoryTable.h"

#include "sources/ChromiumReader.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Gives each test a loaded library of two profiles and records what the table does to the outside:
// pauses asked for, pages opened and publications. Tests make their own table through table(),
// then call nextPublication() after each change, since results come through the event loop. By age
// the visits run from Profile 1/1 at 10 seconds through Default/3 at 30, Default/1 at 60 and
// Default/2 at one day to Profile 1/2 at 40 days.
class HistoryTableLogic : public testing::Test {
protected:
    void SetUp() override
    {
        fake.sources = {work, home};
        fake.history[work.id()] = {
            fakeVisit(work, 1, u"Git guide"_s, u"https://git.example/guide"_s, now.addSecs(-60), 4),
            fakeVisit(work, 2, u"Apple pie"_s, u"https://food.example/pie"_s, now.addDays(-1), 12),
            fakeVisit(work, 3, u"Zebra facts"_s, u"https://zoo.example/zebra"_s, now.addSecs(-30), 1),
        };
        fake.history[home.id()] = {
            fakeVisit(home, 1, u"Git log"_s, u"https://git.example/log"_s, now.addSecs(-10), 2),
            fakeVisit(home, 2, u"Notes"_s, u"file:///home/notes.txt"_s, now.addDays(-40), 7),
        };
        library = fake.make();
    }

    HistoryTable::Options options()
    {
        HistoryTable::Options options;
        // The table sees the same instant the visits were dated from, so Today and Yesterday do
        // not shift while a test runs.
        options.now = [this] { return now; };
        options.refine.pause = [this](std::chrono::milliseconds length) -> QCoro::Task<> {
            // The requested length is noted before the wait, so a run that is replaced during its
            // pause is still counted. The wait itself is only 1 ms, whatever was asked for.
            pauses.append(length);
            co_await pauseFor(1ms);
        };
        // Pages are recorded with their source id instead of being opened.
        options.open = [this](const QString& url, const Source& source) { opened.append({url, source.id()}); };
        return options;
    }

    // Makes the table and a fresh spy on it, and starts the count of seen publications again. The
    // spy is attached before control returns to the event loop, so the first publication is not
    // missed.
    std::unique_ptr<HistoryTable> table(HistoryTable::Mode mode, HistoryTable::Inputs inputs)
    {
        auto made = std::make_unique<HistoryTable>(*library, mode, std::move(inputs), options());
        published = std::make_unique<QSignalSpy>(made.get(), &HistoryTable::published);
        seen = 0;
        return made;
    }

    // Waits for the publication after the last one seen (a run can also publish before the call) and
    // tells whether it was a new list.
    bool nextPublication()
    {
        // A fatal assertion cannot be used in a function that returns a value, so a timeout is
        // reported here and the function goes on.
        EXPECT_TRUE(EventWait::until([&] { return published->size() > seen; }));
        seen = published->size();
        // The flag is that of the latest publication; if several arrived since the last call, the
        // earlier ones are passed over. With none at all the answer is false, next to the failure
        // already reported.
        return !published->isEmpty() && published->last().first().toBool();
    }

    // Flattens the groups to titles with row ids, so that one comparison covers the order of
    // sections and of the rows in them.
    static QList<std::pair<QString, QStringList>> sections(const HistoryTable& table)
    {
        QList<std::pair<QString, QStringList>> out;
        for (const RowGroup<HistoryItem>& group : table.groups())
            out.append({group.title, idsOf(group.rows)});
        return out;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const Source work{Source::Kind::chrome, u"Default"_s, u"Work"_s, {}};
    const Source home{Source::Kind::chrome, u"Profile 1"_s, u"Home"_s, {}};
    FakeHistoryLibrary fake;
    // The library is declared after the fake and so destroyed before it; tables are locals of the
    // tests and are gone before both.
    std::unique_ptr<Library> library;
    std::unique_ptr<QSignalSpy> published;
    qsizetype seen = 0;
    QList<std::chrono::milliseconds> pauses;
    QList<std::pair<QString, QString>> opened;
};

TEST_F(HistoryTableLogic, UnfilteredRecentHistoryComesFromTheSnapshotWithoutARead)
{
    // The baseline is taken after the library's own load, so any later growth would be a read
    // caused by the table.
    const qsizetype readsAfterLoad = fake.queries().size();
    // Text of nothing but blanks counts as no search: found() stays empty and there is no pause.
    auto history = table(HistoryTable::Mode::recent, {std::nullopt, u" \t "_s, std::nullopt, Grouping::day});
    // Whoever hears of a publication finds the count in place already.
    QList<qsizetype> countsWhenPublished;
    QObject::connect(history.get(), &HistoryTable::published, history.get(),
                     [&] { countsWhenPublished.append(history->rowCount()); });

    EXPECT_TRUE(nextPublication());
    // Both profiles are merged by time, so their rows interleave instead of following each other.
    EXPECT_EQ(idsOf(history->rows()),
              (QStringList{u"chrome/Profile 1/1"_s, u"chrome/Default/3"_s, u"chrome/Default/1"_s, u"chrome/Default/2"_s,
                           u"chrome/Profile 1/2"_s}));
    ASSERT_GE(history->groups().size(), 2);
    EXPECT_EQ(history->groups().first().title, u"Today"_s);
    EXPECT_EQ(history->rowCount(), 5);
    EXPECT_FALSE(history->isCapped());
    EXPECT_FALSE(history->found().has_value());
    EXPECT_EQ(fake.queries().size(), readsAfterLoad);
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_EQ(history->columns().last(), HistoryColumn::source);

    // One source's history has no Source column and keeps only that source's rows.
    history->setInputs({home.id(), QString(), std::nullopt, Grouping::none});
    EXPECT_TRUE(nextPublication());
    EXPECT_EQ(idsOf(history->rows()), (QStringList{u"chrome/Profile 1/1"_s, u"chrome/Profile 1/2"_s}));
    EXPECT_TRUE(history->groups().isEmpty());
    // The fifth column was the source, which is dropped when the list has just one.
    EXPECT_EQ(history->columns().size(), 4);
    EXPECT_EQ(fake.queries().size(), readsAfterLoad);
    // Exactly one entry per publication: five rows for both profiles, then the two of Home. A
    // count updated after the signal would show up here as a stale number.
    EXPECT_EQ(countsWhenPublished, (QList<qsizetype>{5, 2}));
}

TEST_F(HistoryTableLogic, ASearchThatFillsASourcesLimitIsCappedAndTheNextMayNotBe)
{
    // Searches read the visits as they are then: Work has a full limit's worth of guides.
    QList<HistoryItem>& visits = fake.history[work.id()];
    // These visits are added after the load, so only a search can find them. Ids start at 100 to
    // stay clear of 1 to 3.
    for (int i = 0; i < HistoryQuery::recent().limit; ++i)
        visits.append(fakeVisit(work, 100 + i, u"Guide %1"_s.arg(i), u"https://guides.example/%1"_s.arg(i),
                                now.addSecs(-100 - i)));
    auto history = table(HistoryTable::Mode::recent, {std::nullopt, u"guide"_s, std::nullopt, Grouping::none});
    // Attached before the event loop runs, so the change made by the first search is caught too.
    QSignalSpy capped(history.get(), &HistoryTable::isCappedChanged);

    EXPECT_TRUE(nextPublication());
    // Work has limit + 1 matches, as Git guide matches too, and Home has none. The count therefore
    // stops at the limit of a single source.
    EXPECT_EQ(history->rowCount(), HistoryQuery::recent().limit);
    EXPECT_TRUE(history->isCapped());
    ASSERT_EQ(capped.size(), 1);
    EXPECT_TRUE(capped.last().first().toBool());

    history->setInputs({std::nullopt, u"zebra"_s, std::nullopt, Grouping::none});
    EXPECT_TRUE(nextPublication());
    EXPECT_FALSE(history->isCapped());
    // The only match for zebra is far below the limit, so the flag goes back and signals once
    // more.
    ASSERT_EQ(capped.size(), 2);
    EXPECT_FALSE(capped.last().first().toBool());
}

TEST_F(HistoryTableLogic, ThreeQuickKeystrokesGiveOneSearch)
{
    auto history = table(HistoryTable::Mode::recent, {});
    // Takes in the unfiltered list first, so that the search is the second and last publication
    // counted at the end.
    nextPublication();
    // The event loop does not run between these calls, so no pause can end before the next text
    // replaces it.
    for (const QString& typed : {u"g"_s, u"gi"_s, u"Git"_s})
        history->setInputs({std::nullopt, typed, std::nullopt, Grouping::none});

    EXPECT_TRUE(nextPublication());
    ASSERT_EQ(fake.searches().size(), 2); // one per source, of one search
    EXPECT_EQ(fake.searches().first().words, QStringList{u"git"_s});
    // All three runs began their pause, but only the last got past it to search.
    EXPECT_EQ(pauses, (QList{250ms, 250ms, 250ms}));
    EXPECT_EQ(idsOf(history->rows()), (QStringList{u"chrome/Profile 1/1"_s, u"chrome/Default/1"_s}));
    // The key keeps the text as typed, Git, while the words sent to the sources are in lower case.
    // It also carries the library's generation, which ties a result to the load it belongs to.
    EXPECT_EQ(history->found()->first, (SearchKey{std::nullopt, u"Git"_s, std::nullopt, library->generation()}));
    EXPECT_EQ(published->size(), 2);
}

TEST_F(HistoryTableLogic, ASiteFilterAloneSearchesAtOnce)
{
    auto history = table(HistoryTable::Mode::recent, {std::nullopt, QString(), u"git.example"_s, Grouping::site});

    EXPECT_TRUE(nextPublication());
    ASSERT_EQ(fake.searches().size(), 2);
    EXPECT_TRUE(fake.searches().first().words.isEmpty());
    EXPECT_EQ(fake.searches().first().site, u"git.example"_s);
    // The pause belongs to typed text; a filter by site alone goes straight to the search.
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_EQ(sections(*history), (QList<std::pair<QString, QStringList>>{
                                      {u"git.example"_s, {u"chrome/Profile 1/1"_s, u"chrome/Default/1"_s}}}));
}

TEST_F(HistoryTableLogic, MostVisitedSearchesByVisitCountAndHasNoSourceColumn)
{
    auto history = table(HistoryTable::Mode::mostVisited, {work.id(), QString(), std::nullopt, Grouping::none});

    EXPECT_TRUE(nextPublication());
    ASSERT_EQ(fake.searches().size(), 2); // every source: Most Visited ignores a source id
    EXPECT_EQ(fake.searches().first().order, HistoryQuery::Order::mostVisited);
    // Visit counts of 12, 7, 4, 2 and 1, merged over both profiles regardless of age.
    EXPECT_EQ(idsOf(history->rows()),
              (QStringList{u"chrome/Default/2"_s, u"chrome/Profile 1/2"_s, u"chrome/Default/1"_s,
                           u"chrome/Profile 1/1"_s, u"chrome/Default/3"_s}));
    EXPECT_EQ(history->columns().size(), 4);
    EXPECT_EQ(history->layoutKey(), u"columns.mostVisited"_s);
}

TEST_F(HistoryTableLogic, ReSortingAndRegroupingReuseTheSearchAndKeepTheList)
{
    auto history = table(HistoryTable::Mode::recent, {std::nullopt, u"example"_s, std::nullopt, Grouping::day});
    EXPECT_TRUE(nextPublication());
    // Id and search count are noted after the first result, so everything below is measured
    // against that one search.
    const int tableID = history->tableID();
    const qsizetype searches = fake.searches().size();

    history->sortBy(HistoryColumn::title);
    // False means that a publication came but was not a new list, which is what lets a view keep
    // its place.
    EXPECT_FALSE(nextPublication());
    EXPECT_EQ(history->tableID(), tableID);
    EXPECT_EQ(fake.searches().size(), searches);
    // Sections stay newest first; within each the rows follow the title.
    using Sections = QList<std::pair<QString, QStringList>>;
    // Notes is missing because neither its title nor its address contains the search text. Within
    // Today the titles run Git guide, Git log, Zebra facts.
    EXPECT_EQ(sections(*history),
              (Sections{{u"Today"_s, {u"chrome/Default/1"_s, u"chrome/Profile 1/1"_s, u"chrome/Default/3"_s}},
                        {u"Yesterday"_s, {u"chrome/Default/2"_s}}}));

    // Last visit forward puts the oldest section first.
    history->setOrder({{HistoryColumn::lastVisit, SortOrder::forward}});
    EXPECT_FALSE(nextPublication());
    EXPECT_EQ(sections(*history).first().first, u"Yesterday"_s);

    // Blanks around the same text restart the task, which answers from the cache and keeps the list.
    history->setInputs({std::nullopt, u"  example "_s, std::nullopt, Grouping::day});
    EXPECT_FALSE(nextPublication());
    EXPECT_EQ(history->tableID(), tableID);
    EXPECT_EQ(fake.searches().size(), searches);
    // Only the very first search paused; an answer from the cache needs no wait.
    EXPECT_EQ(pauses.size(), 1);

    // A new grouping is a new list.
    history->setInputs({std::nullopt, u"example"_s, std::nullopt, Grouping::none});
    EXPECT_TRUE(nextPublication());
    // The list identity moves on by exactly one although the rows come from the cached search:
    // identity follows the inputs, not whether the sources were read.
    EXPECT_EQ(history->tableID(), tableID + 1);
    EXPECT_EQ(fake.searches().size(), searches);
}

TEST_F(HistoryTableLogic, AReloadRepeatsTheSearchAndKeepsTheList)
{
    auto history = table(HistoryTable::Mode::recent, {std::nullopt, u"git"_s, std::nullopt, Grouping::none});
    EXPECT_TRUE(nextPublication());
    const int tableID = history->tableID();
    const qsizetype searches = fake.searches().size();

    library->load();
    // The search really runs again, yet the inputs are the same, so the list keeps its identity.
    EXPECT_FALSE(nextPublication());
    EXPECT_EQ(library->generation(), 2);
    // The new generation no longer matches the cached key, so both sources are searched once more.
    EXPECT_EQ(fake.searches().size(), searches + 2);
    EXPECT_EQ(history->tableID(), tableID);
    EXPECT_EQ(history->found()->first.generation, 2);
}

TEST_F(HistoryTableLogic, OpeningAndTheMenuTakeTheShownRowsInTheirOrder)
{
    auto history = table(HistoryTable::Mode::recent, {});
    nextPublication();
    // Ids to act on, the addresses expected in shown order, and the source expected for the menu.
    // That source is set only when the rows found share one.
    struct Case {
        QSet<QString> ids;
        QStringList urls;
        std::optional<QString> historySource;
    };
    // The sets have no order of their own, so the expected order can only come from the list. The
    // first case is Work alone at 30 seconds, 60 seconds and one day; the second spans both
    // profiles and so has no single source. In the third, the vanished Work id does not count,
    // leaving Home as the one source.
    const Case cases[] = {
        {{u"chrome/Default/2"_s, u"chrome/Default/1"_s, u"chrome/Default/3"_s},
         {u"https://zoo.example/zebra"_s, u"https://git.example/guide"_s, u"https://food.example/pie"_s},
         work.id()},
        {{u"chrome/Default/1"_s, u"chrome/Profile 1/1"_s},
         {u"https://git.example/log"_s, u"https://git.example/guide"_s},
         std::nullopt},
        // Ids of rows that left the list are ignored.
        {{u"chrome/Default/99"_s, u"chrome/Profile 1/2"_s}, {u"file:///home/notes.txt"_s}, home.id()},
        {{u"gone"_s}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The record grows with each open(), so it is emptied for every case.
        opened.clear();
        history->open(c.ids);
        const HistoryTable::MenuArguments menu = history->menuArguments(c.ids);
        QStringList openedURLs, menuURLs;
        for (const auto& [url, source] : opened)
            openedURLs.append(url);
        for (const LinkItem& item : menu.items)
            menuURLs.append(item.url);
        EXPECT_EQ(openedURLs, c.urls);
        EXPECT_EQ(menuURLs, c.urls);
        // Ids are compared, with an absent source turned into an empty optional, so that none
        // expected and none given also match.
        EXPECT_EQ(menu.historySource ? std::optional(menu.historySource->id()) : std::nullopt, c.historySource);
    }
}

TEST_F(HistoryTableLogic, ATableThatGoesAwayMidSearchPublishesNothing)
{
    auto history = table(HistoryTable::Mode::recent, {});
    nextPublication();
    history->setInputs({std::nullopt, u"git"_s, std::nullopt, Grouping::none});
    // The event loop has not run since setInputs(), so the run is still waiting in its 1 ms pause.
    // The 300 ms below give it ample time to wake up and search if it wrongly went on.
    history.reset();
    // The pause of the abandoned run ends and must not touch the table that is gone.
    EXPECT_FALSE(EventWait::until([&] { return !fake.searches().isEmpty(); }, 300ms));
}

// A history table of one Chrome profile over a real history database, holding pages given as (URL,
// title), each visited after the one before it: "Show Only" and the search reach the database's own
// query. The table has published its first, unfiltered list.
class RealHistoryTable : public testing::Test {
protected:
    void show(const QList<std::pair<QString, QString>>& pages)
    {
        const qint64 now = ChromiumFixture::chromiumTime(QDateTime::currentMSecsSinceEpoch());
        QList<ChromiumFixture::UrlRow> rows;
        for (qsizetype i = 0; i < pages.size(); ++i)
            rows.append({i + 1, pages[i].first, pages[i].second, now - pages.size() + i, 1, 0});
        ChromiumFixture::writeHistory(work, rows);
        fake.sources = {work};
        fake.reader = &ChromiumReader::history;
        library = fake.make();
        HistoryTable::Options options;
        options.refine.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_await pauseFor(0ms); };
        table = std::make_unique<HistoryTable>(*library, HistoryTable::Mode::recent, HistoryTable::Inputs{}, options);
        published = std::make_unique<QSignalSpy>(table.get(), &HistoryTable::published);
        ASSERT_TRUE(EventWait::until([&] { return published->size() == 1; }));
    }

    // The rows the table shows once it has published for these inputs.
    QStringList shownFor(HistoryTable::Inputs inputs)
    {
        const qsizetype before = published->size();
        table->setInputs(std::move(inputs));
        EXPECT_TRUE(EventWait::until([&] { return published->size() > before; }));
        return idsOf(table->rows());
    }

    const TempHome home;
    const Source work = ChromiumFixture::source(Source::Kind::chrome, u"Default"_s, u"Work"_s);
    FakeHistoryLibrary fake;
    std::unique_ptr<Library> library;
    std::unique_ptr<HistoryTable> table;
    std::unique_ptr<QSignalSpy> published;
};

// "Show Only" of a site whose host is international finds its pages whether the browser wrote the host
// in ASCII or in Unicode.
TEST_F(RealHistoryTable, ShowOnlyFindsAnInternationalSiteWhicheverFormTheBrowserStored)
{
    show({{u"https://xn--mnchen-3ya.de/rathaus"_s, u"Rathaus"_s},
          {u"https://www.M\u00FCnchen.de/markt"_s, u"Markt"_s},
          {u"https://muenchen.de/"_s, u"Elsewhere"_s}});
    ASSERT_EQ(idsOf(table->rows()), (QStringList{u"chrome/Default/3"_s, u"chrome/Default/2"_s, u"chrome/Default/1"_s}));

    // What "Show Only" of the oldest row's site hands the table.
    const QString site = table->rows().last().site;
    EXPECT_EQ(site, u"m\u00FCnchen.de"_s);
    EXPECT_EQ(shownFor({std::nullopt, QString(), site, Grouping::none}),
              (QStringList{u"chrome/Default/2"_s, u"chrome/Default/1"_s}));
}

// "Show Only" of a site whose host is an IPv6 address, which the URL holds in brackets and the site name
// without them; Chrome writes an address mapped from IPv4 in hexadecimal, the site name with dots.
TEST_F(RealHistoryTable, ShowOnlyFindsASiteWhoseHostIsAnIPv6Address)
{
    show({{u"http://[::1]:8080/admin"_s, u"Admin"_s},
          {u"http://[2001:db8::1]/x"_s, u"Doc"_s},
          {u"http://[::ffff:102:304]/m"_s, u"Mapped"_s},
          {u"http://[::1]/"_s, u"Root"_s},
          {u"http://[::10]/"_s, u"Elsewhere"_s}});
    const QList<HistoryItem> all = table->rows();
    ASSERT_EQ(all.size(), 5);

    struct Case {
        qsizetype row; // of the unfiltered list, newest first: what "Show Only" of it hands the table
        QString site;
        QStringList ids;
    } cases[] = {
        {4, u"::1"_s, {u"chrome/Default/4"_s, u"chrome/Default/1"_s}},
        {3, u"2001:db8::1"_s, {u"chrome/Default/2"_s}},
        {2, u"::ffff:1.2.3.4"_s, {u"chrome/Default/3"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        EXPECT_EQ(all.at(c.row).site, c.site);
        EXPECT_EQ(shownFor({std::nullopt, QString(), all.at(c.row).site, Grouping::site}), c.ids);
        ASSERT_EQ(table->groups().size(), 1);
        EXPECT_EQ(table->groups().first().site, c.site);
    }
}

// The table's search goes to the database with the words folded as the titles are.
TEST_F(RealHistoryTable, SearchFindsATitleByItsWordsAsWrittenOrInCapitals)
{
    show({{u"https://gezi.example/"_s, u"İstanbul gezi rehberi"_s}, {u"https://other.example/"_s, u"Istanbul"_s}});
    for (const QString& search : {u"İstanbul"_s, u"İSTANBUL"_s, u"  İSTANBUL GEZI "_s}) {
        SCOPED_TRACE(search.toStdString());
        EXPECT_EQ(shownFor({std::nullopt, search, std::nullopt, Grouping::none}), QStringList{u"chrome/Default/1"_s});
    }
}

} // namespace
