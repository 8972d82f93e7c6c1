// The bookmark tree's item model under Qt's model tester while it is re-sorted, reloaded and switched to
// another source; persistent indexes follow their nodes.
#include "BookmarkLibrary.h"
#include "EventWait.h"
#include "QtPrinters.h"

#include "ui/Symbols.h"
#include "ui/tables/BookmarkTreeModel.h"
#include "ui/tables/SiteIcon.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using B = BookmarkLibrary;

// Builds the Default profile in the browser's own order: the folder Bar with Beta, Deep (holding
// Charlie) and Alpha, then the childless folder Empty and the link Top. Alpha is the one node with
// a date.
QList<BookmarkNode> tree(bool withExtra)
{
    const QString d = u"Default"_s;
    QList<BookmarkNode> inner = {
        B::link(d, u"b"_s, u"Beta"_s, u"https://b.test/"_s),
        B::folder(d, u"deep"_s, u"Deep"_s, {B::link(d, u"c"_s, u"Charlie"_s, u"x"_s)}),
        B::link(d, u"a"_s, u"Alpha"_s, u"https://a.test/"_s, QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC))};
    // Echo goes in front, so its siblings move down a row each: Deep from 1 to 2, Alpha from 2 to
    // 3. An index that merely kept its row number would then name another node.
    if (withExtra)
        inner.prepend(B::link(d, u"e"_s, u"Echo"_s, u"https://e.test/"_s));
    return {B::folder(d, u"bar"_s, u"Bar"_s, inner), B::folder(d, u"empty"_s, u"Empty"_s, {}),
            B::link(d, u"top"_s, u"Top"_s, u"https://top.test/"_s)};
}

// The titles of the rows under parent, depth first, a folder's rows in brackets.
QString shape(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString part = index.data().toString();
        // The role decides the brackets, not the number of rows, so a folder without children
        // reads "Empty[]" and a link reads "Top".
        if (index.data(BookmarkTreeModel::folderRole).toBool())
            part += u'[' + shape(model, index) + u']';
        parts.append(part);
    }
    return parts.join(u' ');
}

// The members build on one another: the logic takes the library, the model the logic, the tester
// the model. Keep this order, since C++ constructs them as declared and destroys them in reverse.
class BookmarkTreeModelTest : public testing::Test {
protected:
    BookmarkLibrary fixture{
        {{u"Default"_s, tree(false)}, {u"Work"_s, {B::link(u"Work"_s, u"w"_s, u"Work"_s, u"https://w.test/"_s)}}}};
    BookmarkTree logic{fixture.library(), u"chrome/Default"_s};
    BookmarkTreeModel model{logic};

    // Applies the change and waits for the rows it brings (a sorted tree comes from the pool).
    template <typename Change> bool rowsAfter(Change change)
    {
        // The spy must listen before the change, because a source switch signals from within the
        // call. The wait ends at the first signal, which after such a switch may bring rows that
        // are still unsorted.
        QSignalSpy rows(&logic, &BookmarkTree::rowsChanged);
        change();
        return EventWait::until([&] { return !rows.isEmpty(); });
    }

    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(BookmarkTreeModelTest, RowsFollowTheSortedTreeThroughReSortsReloadsAndSources)
{
    EXPECT_EQ(shape(model), u"Bar[Beta Deep[Charlie] Alpha] Empty[] Top"_s);
    ASSERT_TRUE(rowsAfter([&] { logic.setOrder({{BookmarkNodeColumn::title, SortOrder::forward}}); }));
    EXPECT_EQ(shape(model), u"Bar[Deep[Charlie] Alpha Beta] Empty[] Top"_s);
    // The direction turns the titles round but not the kinds: Empty now precedes Bar, while Top
    // stays below both folders and Deep above Beta and Alpha.
    ASSERT_TRUE(rowsAfter([&] { logic.setOrder({{BookmarkNodeColumn::title, SortOrder::reverse}}); }));
    EXPECT_EQ(shape(model), u"Empty[] Bar[Deep[Charlie] Beta Alpha] Top"_s);

    ASSERT_TRUE(rowsAfter([&] { fixture.reload(u"Default"_s, tree(true)); }));
    EXPECT_EQ(shape(model), u"Empty[] Bar[Deep[Charlie] Echo Beta Alpha] Top"_s);
    ASSERT_TRUE(rowsAfter([&] { fixture.reload(u"Default"_s, tree(false)); }));
    EXPECT_EQ(shape(model), u"Empty[] Bar[Deep[Charlie] Beta Alpha] Top"_s);

    // Another source shows at once in the browsers' order, then sorted; the order holds at the top too:
    // the source folders by title, backwards.
    QStringList shapes; // as the model stood after each change of rows (the sort may end at once)
    // The lambda writes to a local list while the logic and the model outlive the test body, so
    // the connection is cut by hand below.
    const QMetaObject::Connection seen =
        QObject::connect(&logic, &BookmarkTree::rowsChanged, &model, [&] { shapes.append(shape(model)); });
    logic.setSourceID(std::nullopt);
    ASSERT_FALSE(shapes.isEmpty());
    EXPECT_EQ(shapes.first(), u"Chrome - Default[Bar[Beta Deep[Charlie] Alpha] Empty[] Top] Chrome - Work[Work]"_s);
    QObject::disconnect(seen);
    // Waits for the shape itself, not for a signal: the first signal has already passed with the
    // unsorted rows, and the sorted ones may come later.
    EXPECT_TRUE(EventWait::until([&] {
        return shape(model) == u"Chrome - Work[Work] Chrome - Default[Empty[] Bar[Deep[Charlie] Beta Alpha] Top]"_s;
    }));
    ASSERT_TRUE(rowsAfter([&] { logic.setSourceID(u"chrome/Work"_s); }));
    EXPECT_EQ(shape(model), u"Work"_s);
    ASSERT_TRUE(rowsAfter([&] { logic.setOrder({}); }));
    EXPECT_EQ(shape(model), u"Work"_s);
}

TEST_F(BookmarkTreeModelTest, AReSortOrReloadMovesPersistentIndexesAndAnotherSourceResets)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    // Taken in the URL column, so that the test also sees whether a move keeps the column.
    const QPersistentModelIndex alpha = model.indexOf(u"chrome/Default/a"_s, BookmarkTreeModel::url);
    const QPersistentModelIndex charlie = model.indexOf(u"chrome/Default/c"_s);
    ASSERT_TRUE(alpha.isValid());

    ASSERT_TRUE(rowsAfter([&] { logic.setOrder({{BookmarkNodeColumn::title, SortOrder::forward}}); }));
    // Bar's rows were Beta, Deep, Alpha and are now Deep, Alpha, Beta, so Alpha's index has to go
    // from row 2 to row 1.
    EXPECT_EQ(alpha.row(), 1);
    EXPECT_EQ(alpha.column(), BookmarkTreeModel::url);
    EXPECT_EQ(alpha.data().toString(), u"https://a.test/"_s);
    EXPECT_EQ(alpha.parent().data(BookmarkTreeModel::idRole).toString(), u"chrome/Default/bar"_s);

    ASSERT_TRUE(rowsAfter([&] { fixture.reload(u"Default"_s, tree(true)); }));
    EXPECT_EQ(alpha.data().toString(), u"https://a.test/"_s);
    EXPECT_EQ(charlie.data().toString(), u"Charlie"_s);

    // With Echo in front, Bar's children are Echo, Beta, Deep, Alpha, so index 2 is Deep. Clearing
    // its list removes Charlie but leaves Deep a folder.
    QList<BookmarkNode> withoutCharlie = tree(true);
    (*withoutCharlie[0].children)[2].children->clear();
    ASSERT_TRUE(rowsAfter([&] { fixture.reload(u"Default"_s, withoutCharlie); }));
    EXPECT_FALSE(charlie.isValid());
    EXPECT_EQ(resets.size(), 0);
    // One layout change for the sort and one for each of the two reloads. A reset would have
    // invalidated the persistent indexes.
    EXPECT_EQ(layouts.size(), 3);

    // Alpha still exists in the tree of every source, one level deeper, yet its index ends here
    // because the model resets instead of moving rows.
    ASSERT_TRUE(rowsAfter([&] { logic.setSourceID(std::nullopt); }));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_FALSE(alpha.isValid());
}

TEST_F(BookmarkTreeModelTest, CellsShowTitlesUrlsDatesAndTheFolderIcon)
{
    const QModelIndex bar = model.indexOf(u"chrome/Default/bar"_s);
    const QModelIndex alpha = model.indexOf(u"chrome/Default/a"_s);
    EXPECT_EQ(bar.data(BookmarkTreeModel::depthRole).toInt(), 0);
    EXPECT_EQ(alpha.data(BookmarkTreeModel::depthRole).toInt(), 1);
    // QIcon has no comparison, so icons are drawn at one size and turned into one pixel format
    // before their images are compared.
    const auto image = [](const QModelIndex& index) {
        return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    const QImage folder = Symbols::icon(u"folder"_s, QGuiApplication::palette().color(QPalette::Highlight))
                              .pixmap(16)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    // Two null images compare equal, so without this check the comparisons below could pass with
    // nothing drawn.
    ASSERT_FALSE(folder.isNull());
    EXPECT_EQ(image(bar), folder);
    EXPECT_EQ(image(model.indexOf(u"chrome/Default/empty"_s)), folder); // an empty folder is a folder too
    // A link without a favicon shows the site placeholder, not the folder.
    EXPECT_FALSE(image(alpha).isNull());
    EXPECT_NE(image(alpha), folder);
    EXPECT_EQ(image(alpha), SiteIcon{QImage()}.icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(alpha.data(Qt::ToolTipRole).toString(), u"Alpha"_s);
    EXPECT_EQ(alpha.siblingAtColumn(BookmarkTreeModel::url).data(Qt::ToolTipRole).toString(), u"https://a.test/"_s);
    EXPECT_TRUE(bar.siblingAtColumn(BookmarkTreeModel::url).data().toString().isEmpty());
    // Looks for the year alone, so the test doesn't depend on how the cell writes the rest of the
    // date.
    EXPECT_TRUE(alpha.siblingAtColumn(BookmarkTreeModel::added).data().toString().contains(u"2024"_s));
    EXPECT_TRUE(bar.siblingAtColumn(BookmarkTreeModel::added).data().toString().isEmpty());
    // Being a folder is what counts here: Empty reports children although it has no rows, as
    // "Empty[]" shows in the first test.
    EXPECT_TRUE(model.hasChildren(model.indexOf(u"chrome/Default/empty"_s)));
    EXPECT_EQ(model.headerData(BookmarkTreeModel::added, Qt::Horizontal).toString(), u"Added"_s);
}

} // namespace
