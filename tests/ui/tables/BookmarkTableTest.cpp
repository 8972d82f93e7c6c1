// The flat bookmark table's logic over a library of fixed trees: which rows a source, site and search give,
// in which order and sections, when the list is a new one, stale runs, and the rows a set of ids stands for.
#include "BookmarkLibrary.h"
#include "EventWait.h"
#include "Ids.h"
#include "QtPrinters.h"

#include "ui/tables/BookmarkTable.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using B = BookmarkLibrary;

// Noon in UTC keeps the dates the same whatever the machine's time zone. The day must exist in
// May, from 1 to 31.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 5, d), QTime(12, 0), Qt::UTC);
}

QList<BookmarkNode> defaultTree(const QString& extra = {})
{
    const QString d = u"Default"_s;
    QList<BookmarkNode> news = {B::link(d, u"n1"_s, u"Morning News"_s, u"https://www.news.test/today"_s, day(2)),
                                B::link(d, u"n2"_s, u"Sports"_s, u"https://news.test/sport"_s)};
    if (!extra.isEmpty())
        news.append(B::link(d, u"n3"_s, extra, u"https://news.test/extra"_s));
    return {B::folder(d, u"bar"_s, u"Bar"_s,
                      {B::folder(d, u"news"_s, u"News"_s, news),
                       B::link(d, u"docs"_s, u"Qt Docs"_s, u"https://doc.qt.test/"_s, day(1)),
                       B::link(d, u"note"_s, u"Note"_s, u"data:text/plain,hello"_s)})};
}

class BookmarkTableLogic : public testing::Test {
protected:
    // The defaults stand for no search, no site and a flat list, so a test names just the inputs
    // it is about.
    BookmarkTable::Inputs inputs(std::optional<QString> sourceID, QString search = {}, std::optional<QString> site = {},
                                 Grouping grouping = Grouping::none)
    {
        return {std::move(sourceID), std::move(search), std::move(site), grouping};
    }

    // A table whose pauses are a millisecond long, after its first rows arrived.
    std::unique_ptr<BookmarkTable> table(BookmarkTable::Inputs in)
    {
        auto made = std::make_unique<BookmarkTable>(fixture.library(), std::move(in), options());
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. If the
        // wait fails, the table is still returned and the test goes on with a recorded failure.
        EXPECT_TRUE(EventWait::until([&] { return made->tableID() > 0; }));
        return made;
    }

    // Waits for the next publish.
    static bool published(QSignalSpy& spy, qsizetype count)
    {
        // The count is the spy's total, not the number of further signals, so callers go on with
        // 1, 2, 3. A total already reached returns at once.
        return EventWait::until([&] { return spy.size() >= count; });
    }

    // The fixture is a member while the tables are locals of the tests, so the library outlives
    // the tables that read it.
    BookmarkLibrary fixture{{{u"Default"_s, defaultTree()},
                             {u"Work"_s, {B::link(u"Work"_s, u"w"_s, u"News at work"_s, u"https://news.test/w"_s)}}}};
    BookmarkTable::Options options()
    {
        BookmarkTable::Options options;
        // The lambda holds its own share of the counter, so a pause that ends late can still count
        // without reaching into the fixture.
        options.refine.pause = [ended = pausesEnded](std::chrono::milliseconds) -> QCoro::Task<> {
            co_await pauseFor(1ms);
            ++*ended;
        };
        // Records the address and source id instead of opening anything, in the order of the
        // calls.
        options.open = [this](const QString& url, const Source& source) { opened.append({url, source.id()}); };
        return options;
    }

    QList<std::pair<QString, QString>> opened;
    // Pauses that have ended; a stale run stops right after its pause.
    std::shared_ptr<int> pausesEnded = std::make_shared<int>(0);
};

TEST_F(BookmarkTableLogic, KeepsTheSourcesSiteAndEveryWordSortedByFolderThenTitle)
{
    // The expected order is by folder path, then title: the Work link has no folder and leads,
    // then come Note and Qt Docs in Bar, then Morning News and Sports in Bar's News folder. Blanks
    // around and between the words do not count, so the first search is just "news" and "bar", and
    // the Work link fails on "bar".
    struct Case {
        BookmarkTable::Inputs inputs;
        QStringList ids;
    } cases[] = {
        {inputs(u"chrome/Default"_s),
         {u"chrome/Default/note"_s, u"chrome/Default/docs"_s, u"chrome/Default/n1"_s, u"chrome/Default/n2"_s}},
        {inputs(std::nullopt),
         {u"chrome/Work/w"_s, u"chrome/Default/note"_s, u"chrome/Default/docs"_s, u"chrome/Default/n1"_s,
          u"chrome/Default/n2"_s}},
        // Words in any order and case, in the title, URL or folder path.
        {inputs(std::nullopt, u"  NEWS  bar "_s), {u"chrome/Default/n1"_s, u"chrome/Default/n2"_s}},
        {inputs(std::nullopt, u"sport news"_s), {u"chrome/Default/n2"_s}},
        {inputs(std::nullopt, u"news nowhere"_s), {}},
        // A word that only spans the line between title and URL matches nothing.
        {inputs(std::nullopt, u"docshttps"_s), {}},
        {inputs(std::nullopt, {}, u"news.test"_s),
         {u"chrome/Work/w"_s, u"chrome/Default/n1"_s, u"chrome/Default/n2"_s}},
        {inputs(u"chrome/Default"_s, u"morning"_s, u"news.test"_s), {u"chrome/Default/n1"_s}},
        {inputs(u"chrome/Work"_s, {}, u"doc.qt.test"_s), {}},
    };
    for (const Case& c : cases) {
        const auto made = table(c.inputs);
        EXPECT_EQ(idsOf(made->rows()), c.ids) << c.inputs.search.toStdString();
        EXPECT_EQ(made->rowCount(), c.ids.size());
        EXPECT_TRUE(made->groups().isEmpty());
    }
}

TEST_F(BookmarkTableLogic, GroupingBySiteGivesOneSectionPerSiteAndOtherLastWhileDayStaysFlat)
{
    const auto bySite = table(inputs(u"chrome/Default"_s, {}, {}, Grouping::site));
    QStringList titles;
    for (const RowGroup<Bookmark>& group : bySite->groups()) {
        titles.append(group.title);
        // Having a site and being called "Other" exclude each other: the rows without a site are
        // gathered in that one section.
        EXPECT_EQ(group.site.has_value(), group.title != u"Other");
    }
    EXPECT_EQ(titles, (QStringList{u"doc.qt.test"_s, u"news.test"_s, u"Other"_s}));
    EXPECT_EQ(idsOf(bySite->groups()[1].rows), (QStringList{u"chrome/Default/n1"_s, u"chrome/Default/n2"_s}));
    EXPECT_EQ(bySite->rowCount(), 4);

    const auto byDay = table(inputs(u"chrome/Default"_s, {}, {}, Grouping::day));
    EXPECT_TRUE(byDay->groups().isEmpty());
    // rows() gives the same flat order whether or not the table has sections, so it can be
    // compared across groupings.
    EXPECT_EQ(byDay->rows(), bySite->rows());
}

TEST_F(BookmarkTableLogic, ANewListOnlyForNewInputsNotForAReSortOrAReload)
{
    // "news" matches three rows: the two in the News folder and the one in Work.
    const auto made = table(inputs(std::nullopt, u"news"_s));
    QSignalSpy spy(made.get(), &BookmarkTable::published);
    ASSERT_EQ(made->tableID(), 1);

    made->setOrder({{BookmarkColumn::dateAdded, SortOrder::reverse}});
    ASSERT_TRUE(published(spy, 1));
    // The signal's first argument tells whether the list is a new one. A new order shows the same
    // list, so it is false and the id stays at 1.
    EXPECT_FALSE(spy.last().first().toBool());
    EXPECT_EQ(made->tableID(), 1);
    // Undated rows first when the dates run backwards.
    EXPECT_EQ(idsOf(made->rows()), (QStringList{u"chrome/Default/n2"_s, u"chrome/Work/w"_s, u"chrome/Default/n1"_s}));

    // The added link matches the search, so the rows go from three to four while the list keeps
    // its identity.
    ASSERT_TRUE(fixture.reload(u"Default"_s, defaultTree(u"More news"_s)));
    ASSERT_TRUE(published(spy, 2));
    EXPECT_FALSE(spy.last().first().toBool());
    EXPECT_EQ(made->rowCount(), 4);
    EXPECT_EQ(made->tableID(), 1);

    // The steps build on each other, and each changes one input: first the search text, then the
    // source, then the grouping.
    struct Step {
        QString search;
        std::optional<QString> sourceID;
        Grouping grouping;
    } steps[] = {
        {u"news "_s, std::nullopt, Grouping::none}, // the text as typed, so a trailing blank is new too
        {u"news "_s, u"chrome/Default"_s, Grouping::none},
        {u"news "_s, u"chrome/Default"_s, Grouping::site},
    };
    for (const Step& step : steps) {
        // The id must rise by exactly one, so a step that started two new lists would be noticed
        // too.
        const int before = made->tableID();
        made->setInputs(inputs(step.sourceID, step.search, std::nullopt, step.grouping));
        ASSERT_TRUE(EventWait::until([&] { return made->tableID() == before + 1; })) << step.search.toStdString();
        EXPECT_TRUE(spy.last().first().toBool());
    }

    // The same inputs again start nothing.
    const qsizetype runs = spy.size();
    made->setInputs(made->inputs());
    // Waits well beyond the pause of 1 ms, so a run started by mistake would have had time to
    // publish.
    EventWait::spin(20ms);
    EXPECT_EQ(spy.size(), runs);
}

TEST_F(BookmarkTableLogic, KeystrokesAfterAReloadSortTheNewTextsNotTheOldOnesRanks)
{
    // Titles that swap places at the reload, under a word every row holds, so that the whole list is ranked.
    const QString d = u"Default"_s;
    // Only the first two titles vary. The ids and addresses stay, so the reload changes the texts
    // behind rows the table already knows.
    const auto tree = [&d](const QString& first, const QString& second) {
        return QList<BookmarkNode>{B::link(d, u"a"_s, first, u"https://a.test/"_s),
                                   B::link(d, u"b"_s, second, u"https://b.test/"_s),
                                   B::link(d, u"c"_s, u"Middle 5"_s, u"https://c.test/"_s)};
    };
    // These titles need an order that ignores case and reads digits as numbers. Comparing
    // characters would put "item 10" before "Item 2", because 1 comes before 2.
    ASSERT_TRUE(fixture.reload(d, tree(u"Item 2"_s, u"item 10"_s)));
    const auto made = table(inputs(u"chrome/Default"_s, u"https"_s));
    QSignalSpy spy(made.get(), &BookmarkTable::published);
    made->setOrder({{BookmarkColumn::title, SortOrder::forward}});
    ASSERT_TRUE(published(spy, 1));
    const QStringList before{u"chrome/Default/a"_s, u"chrome/Default/b"_s, u"chrome/Default/c"_s};
    ASSERT_EQ(idsOf(made->rows()), before);

    // The titles change places, so the row with id b now holds "Item 2" and must lead. An order
    // remembered from the old titles would still put a first.
    ASSERT_TRUE(fixture.reload(d, tree(u"item 10"_s, u"Item 2"_s)));
    ASSERT_TRUE(published(spy, 2));
    const QStringList after{u"chrome/Default/b"_s, u"chrome/Default/a"_s, u"chrome/Default/c"_s};
    EXPECT_EQ(idsOf(made->rows()), after);
    // The next keystroke over the reloaded list sorts as a fresh sort of it does.
    made->setInputs(inputs(u"chrome/Default"_s, u"https "_s));
    // The added blank makes the inputs new without changing the words, so the same three rows are
    // sorted again.
    ASSERT_TRUE(published(spy, 3));
    EXPECT_EQ(idsOf(made->rows()), after);
    // The expected rows are worked out apart from the table, from the library's current bookmarks.
    // No search is applied, since each row of this source contains "https".
    QList<Bookmark> fresh = fixture.library().snapshot().bookmarks;
    fresh.removeIf([](const Bookmark& bookmark) { return bookmark.source.id() != u"chrome/Default"_s; });
    EXPECT_EQ(made->rows(), sortedRows(fresh, made->order()));
}

TEST_F(BookmarkTableLogic, QuickKeystrokesPublishOnlyTheLastSearch)
{
    const auto made = table(inputs(std::nullopt));
    QSignalSpy spy(made.get(), &BookmarkTable::published);
    // No events run between these calls, so each search replaces the one before it while that one
    // is still pausing.
    for (const QString& typed : {u"s"_s, u"sp"_s, u"spo"_s})
        made->setInputs(inputs(std::nullopt, typed));
    ASSERT_TRUE(published(spy, 1));
    // Gives the replaced runs time to publish, which would take the count past 1.
    EventWait::spin(30ms);
    EXPECT_EQ(spy.size(), 1);
    // Of the three searches, "spo" is the one that leaves Sports alone; "s" also matches the https
    // addresses.
    EXPECT_EQ(idsOf(made->rows()), QStringList{u"chrome/Default/n2"_s});
}

TEST_F(BookmarkTableLogic, AStaleRunLeavesTheRowsAndGoneTablesAlone)
{
    auto made = table(inputs(std::nullopt, u"news"_s));
    const QList<Bookmark> before = made->rows();
    QSignalSpy spy(made.get(), &BookmarkTable::published);
    made->setInputs(inputs(std::nullopt, u"sport"_s));
    EXPECT_EQ(made->rows(), before); // kept while the new run waits
    // No events have run since setInputs(), so the new run's pause cannot have ended yet and is
    // not in this number.
    const int ended = *pausesEnded;
    made.reset(); // and a run still waiting finds its table gone
    // Waits until the pause has really ended after the table was destroyed. Without this, the test
    // could finish before the run resumed, and the zero below would prove nothing.
    ASSERT_TRUE(EventWait::until([&] { return *pausesEnded > ended; }));
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(BookmarkTableLogic, ChosenRowsFollowTheTableForTheMenuAndTheOpening)
{
    const auto made = table(inputs(std::nullopt));
    const Source chrome = fixture.source(u"Default"_s);
    // A set has no order and one id has no row, so the result must take its order from the table
    // and leave out the unknown id.
    const QSet<QString> three = {u"chrome/Default/n2"_s, u"chrome/Work/w"_s, u"chrome/Default/note"_s, u"gone"_s};
    EXPECT_EQ(idsOf(made->chosen(three)),
              (QStringList{u"chrome/Work/w"_s, u"chrome/Default/note"_s, u"chrome/Default/n2"_s}));

    // Opening goes through the rows in table order as well, so the links open from top to bottom
    // as shown.
    made->open(three);
    EXPECT_EQ(opened, (QList<std::pair<QString, QString>>{{u"https://news.test/w"_s, u"chrome/Work"_s},
                                                          {u"data:text/plain,hello"_s, u"chrome/Default"_s},
                                                          {u"https://news.test/sport"_s, u"chrome/Default"_s}}));
    const QList<LinkItem> items = made->menuArguments(three).items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (LinkItem{u"https://news.test/w"_s, fixture.source(u"Work"_s)}));

    // A single row gives its source and the folder that holds it. Two rows of one source in
    // different folders still give the source, but no folder. Rows from two sources, or no known
    // row, give no target at all.
    struct Case {
        QSet<QString> ids;
        std::optional<EditTarget> expected;
    } cases[] = {
        {{u"chrome/Default/n1"_s}, EditTarget{chrome, u"chrome/Default/news"_s}},
        {{u"chrome/Default/n1"_s, u"chrome/Default/docs"_s}, EditTarget{chrome, std::nullopt}},
        {three, std::nullopt},
        {{u"gone"_s}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(made->menuArguments(c.ids).editTarget, c.expected);
    EXPECT_TRUE(made->menuArguments({u"gone"_s}).items.isEmpty());
}

TEST_F(BookmarkTableLogic, HeaderClicksLeadWithTheColumnAndReverseOnTheSecondClick)
{
    const auto made = table(inputs(std::nullopt));
    // With all sources shown there are five columns, one more than for a single source.
    EXPECT_EQ(made->columns().size(), 5);
    made->sortBy(BookmarkColumn::title);
    // The clicked column goes to the front, and the folder order stays behind it to settle equal
    // titles.
    EXPECT_EQ(made->order(), (BookmarkTable::Order{{BookmarkColumn::title, SortOrder::forward},
                                                   {BookmarkColumn::folder, SortOrder::forward}}));
    // The second click turns the leading column round instead of adding it again.
    made->sortBy(BookmarkColumn::title);
    EXPECT_EQ(made->order().first(), (SortComparator<BookmarkColumn>{BookmarkColumn::title, SortOrder::reverse}));
    // Waits for the rows themselves, because two runs were started and a publish alone would not
    // tell which of them it came from.
    ASSERT_TRUE(EventWait::until([&] {
        return idsOf(made->rows()) == QStringList{u"chrome/Default/n2"_s, u"chrome/Default/docs"_s,
                                                  u"chrome/Default/note"_s, u"chrome/Work/w"_s, u"chrome/Default/n1"_s};
    }));
    made->setInputs(inputs(u"chrome/Work"_s));
    // The columns follow the inputs at once; nothing waits for the new rows here.
    EXPECT_EQ(made->columns().size(), 4);
}

} // namespace
