// The flat bookmark table's item model under Qt's model tester while its rows are filtered, re-sorted,
// regrouped, reloaded and shown for another source; persistent indexes follow their rows.
#include "BookmarkLibrary.h"
#include "EventWait.h"
#include "QtPrinters.h"

#include "ui/tables/BookmarkModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using B = BookmarkLibrary;

// The links are listed out of order, so a sorted result is the table's doing. All lie in one
// folder, which leaves the title to decide the default order. The ids are the same with and
// without the extra link, so a reload can match old rows to new ones.
QList<BookmarkNode> tree(bool withExtra)
{
    const QString d = u"Default"_s;
    QList<BookmarkNode> links = {
        B::link(d, u"b"_s, u"Beta"_s, u"https://b.test/"_s), B::link(d, u"a1"_s, u"Alpha one"_s, u"https://a.test/1"_s),
        B::link(d, u"n"_s, u"No site"_s, u"about:blank"_s), B::link(d, u"a2"_s, u"Alpha two"_s, u"https://a.test/2"_s)};
    if (withExtra)
        links.append(B::link(d, u"c"_s, u"Charlie"_s, u"https://c.test/"_s));
    return {B::folder(d, u"bar"_s, u"Bar"_s, links)};
}

// The rows as shown: section titles with their rows' titles in brackets, or the titles of a flat list.
QString shape(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        // Column 0 carries the title, and by Qt's convention a row's children hang under its first
        // column, so the recursion goes through it as well.
        const QModelIndex index = model.index(row, 0, parent);
        QString part = index.data().toString();
        if (model.rowCount(index) > 0)
            part += u'[' + shape(model, index) + u']';
        parts.append(part);
    }
    return parts.join(u", "_s);
}

class BookmarkModelTest : public testing::Test {
protected:
    static BookmarkTable::Options options()
    {
        BookmarkTable::Options options;
        // The pause is cut to a millisecond but still suspends, so runs stay asynchronous as they
        // are outside the tests.
        options.refine.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_await pauseFor(1ms); };
        return options;
    }

    // Applies the change and waits for the table to publish.
    template <typename Change> bool published(Change change)
    {
        // Counted before the change, so that a publish during the change itself is not missed.
        const qsizetype before = spy.size();
        change();
        return EventWait::until([&] { return spy.size() > before; });
    }

    // Each of these members is built from the ones above it, and they are destroyed in reverse, so
    // keep the order. The tester watches the model through every test and aborts at the first
    // broken rule of the item model.
    BookmarkLibrary fixture{
        {{u"Default"_s, tree(false)}, {u"Work"_s, {B::link(u"Work"_s, u"w"_s, u"Work"_s, u"https://a.test/w"_s)}}}};
    BookmarkTable table{fixture.library(), {u"chrome/Default"_s, {}, {}, Grouping::none}, options()};
    QSignalSpy spy{&table, &BookmarkTable::published};
    BookmarkModel model{table, fixture.library()};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(BookmarkModelTest, RowsAndSectionsFollowTheTableThroughFiltersSortsGroupingsAndReloads)
{
    // The first rows follow from construction, with no change for published() to wrap, so the
    // table's id is awaited instead.
    ASSERT_TRUE(EventWait::until([&] { return table.tableID() == 1; }));
    EXPECT_EQ(shape(model), u"Alpha one, Alpha two, Beta, No site"_s);

    ASSERT_TRUE(published([&] { table.setInputs({u"chrome/Default"_s, u"alpha"_s, {}, Grouping::none}); }));
    EXPECT_EQ(shape(model), u"Alpha one, Alpha two"_s);

    ASSERT_TRUE(published([&] { table.setInputs({u"chrome/Default"_s, {}, {}, Grouping::site}); }));
    EXPECT_EQ(shape(model), u"a.test[Alpha one, Alpha two], b.test[Beta], Other[No site]"_s);
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.index(2, 0).data(Qt::DecorationRole).isValid()); // "Other" has no site

    // The first call puts the title in front, ascending, and the second reverses it. Each is
    // waited for, since a second change right after the first could make that run stale. Only the
    // rows within a section turn round; the sections keep their order.
    ASSERT_TRUE(published([&] { table.sortBy(BookmarkColumn::title); }));
    ASSERT_TRUE(published([&] { table.sortBy(BookmarkColumn::title); }));
    EXPECT_EQ(shape(model), u"a.test[Alpha two, Alpha one], b.test[Beta], Other[No site]"_s);

    // The chosen order and grouping outlast the reload: c.test lands between b.test and "Other",
    // which stays last.
    ASSERT_TRUE(published([&] { fixture.reload(u"Default"_s, tree(true)); }));
    EXPECT_EQ(shape(model), u"a.test[Alpha two, Alpha one], b.test[Beta], c.test[Charlie], Other[No site]"_s);

    // No source id means all sources, so a fifth column appears to tell them apart. The descending
    // title order is still in force, which puts "Work" first.
    ASSERT_TRUE(published([&] { table.setInputs({std::nullopt, {}, {}, Grouping::none}); }));
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), u"Source"_s);
    EXPECT_EQ(shape(model), u"Work, No site, Charlie, Beta, Alpha two, Alpha one"_s);
    EXPECT_EQ(model.index(0, 4).data().toString(), u"Chrome - Work"_s);

    ASSERT_TRUE(published([&] { table.setInputs({u"chrome/Work"_s, {}, {}, Grouping::none}); }));
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(shape(model), u"Work"_s);
}

TEST_F(BookmarkModelTest, AReSortOrReloadKeepsPersistentRowsAndANewListResets)
{
    ASSERT_TRUE(published([&] { table.setInputs({u"chrome/Default"_s, {}, {}, Grouping::site}); }));
    // The spy starts after the switch to sections, so that new list is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Points to the URL cell of the first row in the second section, b.test. A child row in a
    // column other than 0 shows that both the parent and the column survive.
    const QPersistentModelIndex beta = model.index(0, 1, model.index(1, 0));
    ASSERT_EQ(beta.data().toString(), u"https://b.test/"_s);

    ASSERT_TRUE(published([&] { table.sortBy(BookmarkColumn::url); }));
    ASSERT_TRUE(published([&] { fixture.reload(u"Default"_s, tree(true)); }));
    EXPECT_EQ(beta.data().toString(), u"https://b.test/"_s);
    EXPECT_EQ(beta.column(), 1);
    EXPECT_EQ(resets.size(), 0);

    // Beta still matches "b", so the index becomes invalid because new inputs reset the model, not
    // because its row has gone.
    ASSERT_TRUE(published([&] { table.setInputs({u"chrome/Default"_s, u"b"_s, {}, Grouping::site}); }));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_FALSE(beta.isValid());
}

TEST_F(BookmarkModelTest, CellsShowTheFolderDimmedTheDateAndTheTitlesTooltip)
{
    ASSERT_TRUE(EventWait::until([&] { return table.tableID() == 1; }));
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), u"Alpha one"_s);
    EXPECT_EQ(first.siblingAtColumn(2).data().toString(), u"Bar"_s);
    EXPECT_TRUE(first.siblingAtColumn(2).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(first.siblingAtColumn(2).data(Qt::ToolTipRole).isValid());
    // The fixture's links carry no date, and the cell is then left blank.
    EXPECT_TRUE(first.siblingAtColumn(3).data().toString().isEmpty());
    EXPECT_EQ(first.siblingAtColumn(1).data(Qt::ToolTipRole).toString(), u"https://a.test/1"_s);
}

} // namespace
