// Filtering by the typed words, the stable multi-column sort and the cancellation of refine.
#include "Ids.h"

#include "ui/rows/Refine.h"
#include "ui/rows/RowColumns.h"

#include <QCollator>
#include <QCoro/QCoroTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

Bookmark bookmark(const QString& id, const QString& title, const QString& url = QStringLiteral("https://a.example/"),
                  const QString& folder = {}, std::optional<QDateTime> added = std::nullopt)
{
    return Bookmark(id, title, url, folder, std::nullopt, std::move(added), Source::safari());
}

// The view does not own its text, so it can be used only while the row's key is alive.
QStringView searchKey(const Bookmark& row)
{
    return row.searchKey;
}

struct Refiner {
    // Records the pauses asked for and returns at once (after one turn of the event loop).
    QList<std::chrono::milliseconds> pauses;
    QThreadPool pool;
    TaskToken token;

    // The options point back to this object through the captured this and the address of the pool,
    // so the Refiner must outlive any run that uses them.
    RefineOptions options()
    {
        return {[this](std::chrono::milliseconds length) -> QCoro::Task<> {
                    pauses.append(length);
                    co_await pauseFor(0ms);
                },
                &pool};
    }

    std::optional<QList<Bookmark>> run(const QList<Bookmark>& rows, const QString& search,
                                       const RowOrder<Bookmark>& order = {})
    {
        // waitFor runs the event loop until the coroutine ends, so a test can call this like a
        // plain function. Each run takes a new ticket from the token.
        return QCoro::waitFor(refine<Bookmark>(rows, search, order, searchKey, token.next(), options()));
    }
};

TEST(Refine, KeepsTheRowsWhoseKeyHoldsEveryWord)
{
    // The words may lie in different parts of the key: "reversed" has "bar" in the title "barrel"
    // and "foo" in the host "food.example".
    const QList<Bookmark> rows{
        bookmark(QStringLiteral("both"), QStringLiteral("Foo and Bar")),
        bookmark(QStringLiteral("reversed"), QStringLiteral("barrel"), QStringLiteral("https://food.example/")),
        bookmark(QStringLiteral("overlap"), QStringLiteral("foobar")),
        bookmark(QStringLiteral("fooOnly"), QStringLiteral("Foo")),
        // "foo" ends the title and "bar" begins the URL: "foobar" only exists across the line feed.
        bookmark(QStringLiteral("acrossLine"), QStringLiteral("Foo"), QStringLiteral("bar://x")),
        bookmark(QStringLiteral("tabbed"), QStringLiteral("foo\tbar")),
    };
    struct Case {
        QString search;
        QStringList expected;
        bool pauses;
    };
    // Words are looked up independently and may share letters: "oob foob" finds "foobar", where
    // "foob" starts at 0 and "oob" at 1. A search that is blank after trimming keeps all rows and
    // asks for no pause.
    const Case cases[] = {
        {QStringLiteral("  Foo   bar  "), {u"both"_s, u"reversed"_s, u"overlap"_s, u"acrossLine"_s, u"tabbed"_s}, true},
        {QStringLiteral("foob"), {u"overlap"_s}, true},
        {QStringLiteral("oob foob"), {u"overlap"_s}, true},
        {QStringLiteral("foobar"), {u"overlap"_s}, true},
        // A tab inside the text belongs to its word; at either end it is trimmed like a space separator.
        {QStringLiteral("\tfoo\tbar\u3000"), {u"tabbed"_s}, true},
        {QStringLiteral(" \t\u00a0 "), idsOf(rows), false},
        {QString(), idsOf(rows), false},
    };
    for (const Case& c : cases) {
        // A new Refiner for each case starts with an empty list of pauses, so the check below sees
        // those of this run alone.
        Refiner refiner;
        const std::optional<QList<Bookmark>> result = refiner.run(rows, c.search);
        ASSERT_TRUE(result.has_value()) << qPrintable(c.search);
        EXPECT_EQ(idsOf(*result), c.expected) << qPrintable(c.search);
        EXPECT_EQ(refiner.pauses, c.pauses ? QList{refinePause} : QList<std::chrono::milliseconds>{})
            << qPrintable(c.search);
    }
}

TEST(Refine, SortsStablyByEachComparatorInTurn)
{
    const QDateTime day1(QDate(2026, 3, 1), QTime(9, 0));
    const QDateTime day2(QDate(2026, 3, 2), QTime(9, 0));
    const QList<Bookmark> rows{
        bookmark(QStringLiteral("1"), QStringLiteral("b10"), {}, QStringLiteral("Work"), day2),
        bookmark(QStringLiteral("2"), QStringLiteral("B2"), {}, QStringLiteral("home"), std::nullopt),
        bookmark(QStringLiteral("3"), QStringLiteral("b2"), {}, QStringLiteral("Work"), day1),
        bookmark(QStringLiteral("4"), QStringLiteral("apple"), {}, QStringLiteral("Work"), std::nullopt),
        bookmark(QStringLiteral("5"), QStringLiteral("Apple"), {}, QStringLiteral("home"), day1),
    };
    using C = SortComparator<BookmarkColumn>;
    constexpr auto forward = SortOrder::forward;
    constexpr auto reverse = SortOrder::reverse;
    struct Case {
        RowOrder<Bookmark> order;
        QStringList expected;
    };
    // A reversed comparator leaves ties as they were given: by title reversed, "b10" leads, then
    // row 2 comes before 3 and row 4 before 5. Turning the forward result around would give 3
    // before 2 instead. With two comparators, the title decides only within a folder, so "home"
    // gives 5, 2 and "Work" gives 4, 3, 1.
    const Case cases[] = {
        {{}, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
        // Digits compare as numbers and case is ignored; rows equal under every comparator keep their order.
        {{C{BookmarkColumn::title, forward}}, {u"4"_s, u"5"_s, u"2"_s, u"3"_s, u"1"_s}},
        {{C{BookmarkColumn::title, reverse}}, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
        {{C{BookmarkColumn::folder, forward}, C{BookmarkColumn::title, forward}},
         {u"5"_s, u"2"_s, u"4"_s, u"3"_s, u"1"_s}},
        {{C{BookmarkColumn::folder, reverse}, C{BookmarkColumn::title, forward}},
         {u"4"_s, u"3"_s, u"1"_s, u"5"_s, u"2"_s}},
        // Undated rows come after every dated one, and first when reversed.
        {{C{BookmarkColumn::dateAdded, forward}}, {u"3"_s, u"5"_s, u"1"_s, u"2"_s, u"4"_s}},
        {{C{BookmarkColumn::dateAdded, reverse}}, {u"2"_s, u"4"_s, u"1"_s, u"3"_s, u"5"_s}},
    };
    for (const Case& c : cases) {
        Refiner refiner;
        // A blank search lets every row pass, which leaves the order as the only thing under test.
        const std::optional<QList<Bookmark>> result = refiner.run(rows, QString(), c.order);
        ASSERT_TRUE(result.has_value());
        // value(0) yields a default comparator for the case without any, where first() would not
        // be allowed.
        EXPECT_EQ(idsOf(*result), c.expected)
            << c.order.size() << " comparators, first by " << static_cast<int>(c.order.value(0).column);
    }
}

TEST(Refine, SortsManyTextsAsTheCollatorComparesThem)
{
    // Enough distinct texts that their collation keys are worked out in several chunks at once.
    QList<Bookmark> rows;
    for (int i = 0; i < 6000; ++i) {
        // 7919 shares no factor with 6000, so n takes each value from 0 to 5999 once, in scattered
        // order. Each number n / 2 then appears twice, once per spelling: i = 1 gives n = 1919 and
        // "Page 959", while n = 1918 gives "page 959".
        const int n = (i * 7919) % 6000;
        rows.append(bookmark(QString::number(i), (n % 2 ? u"Page "_s : u"page "_s) + QString::number(n / 2)));
    }
    const QList<Bookmark> sorted = sortedRows<Bookmark>(rows, {{BookmarkColumn::title, SortOrder::forward}});
    ASSERT_EQ(sorted.size(), rows.size());
    const QCollator collator = textCollator();
    // Comparing neighbours is enough, since an order that holds for each adjacent pair holds for
    // the whole list.
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const int order = collator.compare(sorted[i - 1].title, sorted[i].title);
        ASSERT_LE(order, 0) << qPrintable(sorted[i - 1].title) << " before " << qPrintable(sorted[i].title);
        // Titles equal but for case keep the order they were given in.
        if (order == 0) {
            // The id is the row's index in the input, so rising ids among equal titles show that
            // the sort is stable.
            ASSERT_LT(sorted[i - 1].id.toInt(), sorted[i].id.toInt()) << qPrintable(sorted[i].title);
        }
    }
    // Either spelling of the number may come first, depending on the input order, so the case is
    // dropped before comparing.
    EXPECT_EQ(sorted.first().title.toLower(), u"page 0"_s);
    EXPECT_EQ(sorted.last().title.toLower(), u"page 2999"_s);
}

TEST(Refine, RanksOfTheWholeListSortTheRowsThatPassAsAFreshSortDoes)
{
    // Texts that collate equal but differ, numbers in texts, and a folder shared by rows far apart.
    const QList<Bookmark> rows{
        bookmark(u"0"_s, u"page 10"_s, u"https://b.example/"_s, u"Work"_s),
        bookmark(u"1"_s, u"Page 9"_s, u"https://a.example/"_s, u"home"_s),
        bookmark(u"2"_s, u"page 9"_s, u"https://c.example/"_s, u"Work"_s),
        bookmark(u"3"_s, u"Zeta"_s, u"https://a.example/"_s, u"Home"_s),
        bookmark(u"4"_s, u"alpha"_s, u"https://d.example/"_s, u"work"_s),
        bookmark(u"5"_s, QString(), u"https://a.example/"_s, u"Home"_s),
        bookmark(u"6"_s, u"Alpha"_s, u"https://e.example/"_s, QString()),
        bookmark(u"7"_s, u"page 100"_s, u"https://a.example/"_s, u"Work"_s),
    };
    using C = SortComparator<BookmarkColumn>;
    const RowOrder<Bookmark> orders[] = {
        {C{BookmarkColumn::title, SortOrder::forward}},
        {C{BookmarkColumn::folder, SortOrder::forward}, C{BookmarkColumn::title, SortOrder::reverse}},
        {C{BookmarkColumn::url, SortOrder::reverse}, C{BookmarkColumn::folder, SortOrder::forward}},
    };
    // Every row, most of them, and one row in four (ranked among themselves until the list is ranked).
    const std::vector<qsizetype> subsets[] = {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 6, 7}, {1, 4}};
    for (const bool rankedFirst : {false, true}) {
        // Built anew for each pass, so that ranks worked out in one pass cannot serve the other.
        const RankedRows<Bookmark> ranked(rows);
        if (rankedFirst) {
            // Asks for the ranks of the three columns that the orders use, so the sorts of this
            // pass start with them at hand.
            for (const BookmarkColumn column : {BookmarkColumn::title, BookmarkColumn::url, BookmarkColumn::folder})
                ASSERT_NE(ranked.textRanks(column), nullptr);
        }
        for (const RowOrder<Bookmark>& order : orders) {
            for (const std::vector<qsizetype>& positions : subsets) {
                QList<Bookmark> subset;
                // Holds the same rows as positions, in the same ascending order, so ties fall
                // alike in both sorts and the ids can be compared directly.
                for (const qsizetype position : positions)
                    subset.append(rows[position]);
                EXPECT_EQ(idsOf(sortedRows(ranked, positions, order)), idsOf(sortedRows(subset, order)))
                    << "ranked first: " << rankedFirst << ", " << positions.size() << " rows, first by "
                    << static_cast<int>(order.first().column);
            }
        }
    }
}

TEST(Refine, SortsHistoryByDateAndCount)
{
    const Source source = Source::safari();
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
    // Dates and counts rank the rows differently, so a mix-up of the columns would show: newest
    // first gives new, mid, old, while counts of 2, 9 and 30 give new, old, mid.
    const QList<HistoryItem> rows{
        HistoryItem(QStringLiteral("old"), QStringLiteral("a"), QStringLiteral("https://a/"), now.addDays(-1), 9,
                    source),
        HistoryItem(QStringLiteral("new"), QStringLiteral("b"), QStringLiteral("https://b/"), now, 2, source),
        HistoryItem(QStringLiteral("mid"), QStringLiteral("c"), QStringLiteral("https://c/"), now.addSecs(-5), 30,
                    source),
    };
    using C = SortComparator<HistoryColumn>;
    EXPECT_EQ(idsOf(sortedRows<HistoryItem>(rows, {C{HistoryColumn::lastVisit, SortOrder::reverse}})),
              (QStringList{u"new"_s, u"mid"_s, u"old"_s}));
    EXPECT_EQ(idsOf(sortedRows<HistoryItem>(rows, {C{HistoryColumn::visitCount, SortOrder::forward}})),
              (QStringList{u"new"_s, u"old"_s, u"mid"_s}));
}

TEST(Refine, ReturnsNoneWhenTheTicketGoesStaleDuringThePause)
{
    Refiner refiner;
    RefineOptions options = refiner.options();
    options.pause = [&refiner](std::chrono::milliseconds) -> QCoro::Task<> {
        // The ticket of this run was taken when refine was called, so taking another one here
        // makes it stale before the pause ends.
        refiner.token.next(); // the next keystroke arrives while this run waits
        co_await pauseFor(0ms);
    };
    const auto result = QCoro::waitFor(refine<Bookmark>({bookmark(u"1"_s, u"foo"_s)}, QStringLiteral("foo"), {},
                                                        searchKey, refiner.token.next(), options));
    // The row does match "foo", so the missing value comes from the stale ticket. A search that
    // finds nothing is a different result, an empty list.
    EXPECT_FALSE(result.has_value());
}

TEST(Refine, DropsTheResultOfASortThatOutlivedItsTicket)
{
    Refiner refiner;
    refiner.pool.setMaxThreadCount(1);
    QSemaphore release;
    // Hold the pool's only thread so that the sort is still waiting when the ticket goes stale.
    refiner.pool.start([&release] { release.acquire(); });
    // A zero timer fires once waitFor runs the event loop, so after refine was called. Cancelling
    // comes before the release, so the ticket is already stale when the pool's thread becomes free
    // for the sort.
    QTimer::singleShot(0, &refiner.pool, [&] {
        refiner.token.cancel();
        release.release();
    });
    // The blank search skips the pause, so the run is not dropped there and gets as far as waiting
    // for the sort.
    const auto result = QCoro::waitFor(refine<Bookmark>({bookmark(u"1"_s, u"foo"_s)}, QString(),
                                                        {{BookmarkColumn::title, SortOrder::forward}}, searchKey,
                                                        refiner.token.next(), refiner.options()));
    EXPECT_FALSE(result.has_value());
}

TEST(SortOrderClicks, TheClickedColumnLeadsAndASecondClickReversesIt)
{
    using C = SortComparator<BookmarkColumn>;
    const QList<C> start{C{BookmarkColumn::folder, SortOrder::forward}, C{BookmarkColumn::title, SortOrder::forward}};
    struct Case {
        BookmarkColumn clicked;
        QList<C> expected;
    };
    // Clicking the leading column turns its direction. Any other column moves to the front in
    // forward order without being listed twice, and the rest keep their order and directions
    // behind it.
    const Case cases[] = {
        {BookmarkColumn::folder,
         {C{BookmarkColumn::folder, SortOrder::reverse}, C{BookmarkColumn::title, SortOrder::forward}}},
        {BookmarkColumn::title,
         {C{BookmarkColumn::title, SortOrder::forward}, C{BookmarkColumn::folder, SortOrder::forward}}},
        {BookmarkColumn::url,
         {C{BookmarkColumn::url, SortOrder::forward}, C{BookmarkColumn::folder, SortOrder::forward},
          C{BookmarkColumn::title, SortOrder::forward}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clickedColumn(start, c.clicked), c.expected) << static_cast<int>(c.clicked);
    // A second click on the leading column turns it back, so two clicks restore the starting
    // order.
    EXPECT_EQ(clickedColumn(clickedColumn(start, BookmarkColumn::folder), BookmarkColumn::folder), start);
}

} // namespace
