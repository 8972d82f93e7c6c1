// The bookmark tree's logic over a library of fixed trees: sorting at every level, open folders, the links
// and edit target of a set of rows, and the count.
#include "BookmarkLibrary.h"
#include "EventWait.h"
#include "Ids.h"
#include "QtPrinters.h"

#include "ui/tables/BookmarkTree.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Noon in UTC on the given day of May 2024. The tests use days 1 to 3, so the dates sort as their
// day numbers do.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 5, d), QTime(12, 0), Qt::UTC);
}

// The ids of the nodes depth first, a folder's children in brackets after it.
QString shape(const QList<BookmarkNode>& nodes)
{
    QStringList parts;
    for (const BookmarkNode& node : nodes) {
        // Keeps what follows the last slash, so "chrome/Default/bar" reads "bar". The expected
        // shapes therefore name nodes by id, not by title.
        QString part = node.id.section(u'/', -1);
        // Tests whether there is a list of children, not whether it has entries: a folder without
        // children reads "empty[]", a link plain "a".
        if (node.children)
            part += u'[' + shape(*node.children) + u']';
        parts.append(part);
    }
    return parts.join(u' ');
}

// Default profile: the browser keeps links and folders mixed; "Work" profile: one link.
QList<std::pair<QString, QList<BookmarkNode>>> profiles()
{
    using B = BookmarkLibrary;
    // Ids and titles are crossed on purpose for sorting: sub is titled Beta and sub2 Alpha folder,
    // so by title sub2 comes first although sub stands first here. Read depth first, the links are
    // z, deep, a, m and top. Three have dates, m on day 1, top on day 2 and z on day 3; deep and a
    // have none.
    const QString d = u"Default"_s;
    return {
        {d,
         {B::folder(d, u"bar"_s, u"Bar"_s,
                    {B::link(d, u"z"_s, u"Zulu"_s, u"https://z.test/"_s, day(3)),
                     B::folder(d, u"sub"_s, u"Beta"_s,
                               {B::link(d, u"deep"_s, u"Deep"_s, u"https://deep.test/"_s),
                                B::folder(d, u"empty"_s, u"Empty"_s, {})}),
                     // Lower case: titles sort without regard to case.
                     B::link(d, u"a"_s, u"alpha"_s, u"https://a.test/"_s),
                     B::folder(d, u"sub2"_s, u"Alpha folder"_s, {}),
                     B::link(d, u"m"_s, u"Mike"_s, u"https://m.test/"_s, day(1))}),
          B::link(d, u"top"_s, u"Top"_s, u"https://top.test/"_s, day(2))}},
        {u"Work"_s, {B::link(u"Work"_s, u"w"_s, u"Work link"_s, u"https://w.test/"_s)}},
    };
}

// Takes plain UTF-16 literals, so a test can list ids without the string suffix. The result is a
// set: the order in which ids are written says nothing about the order of a result.
QSet<QString> ids(std::initializer_list<const char16_t*> ids)
{
    QSet<QString> out;
    for (const char16_t* id : ids)
        out.insert(QString::fromUtf16(id));
    return out;
}

// Declaration order matters: the tree's initializer calls options(), which hands it the pool and a
// callback that fills the list of opened links. Both have to exist before the tree and to be
// destroyed after it.
class BookmarkTreeLogic : public testing::Test {
protected:
    BookmarkLibrary fixture{profiles()};
    // One thread, so that a test can hold it and order the sorts' ends.
    QThreadPool pool;
    BookmarkTree::Options options()
    {
        BookmarkTree::Options options;
        // Records the URL and the source's id instead of starting a browser, so a test can compare
        // what would open, and in which order.
        options.open = [this](const QString& url, const Source& source) { opened.append({url, source.id()}); };
        options.pool = &pool;
        return options;
    }

    // Applies the change and waits for the rows it brings.
    template <typename Change> bool rowsAfter(Change change)
    {
        // Connected before the change runs, since a source switch signals before its call returns
        // and would otherwise be missed.
        QSignalSpy rows(&tree, &BookmarkTree::rowsChanged);
        change();
        return EventWait::until([&] { return !rows.isEmpty(); });
    }

    QList<std::pair<QString, QString>> opened;
    // A member only so that its initializer runs between those of the pool and the tree: the limit
    // of one thread is in place before the tree can hand the pool a sort.
    const bool oneThread = [this] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    BookmarkTree tree{fixture.library(), u"chrome/Default"_s, options()};
};

TEST_F(BookmarkTreeLogic, SortsEveryLevelFoldersFirstAndKeepsTheBrowsersOrderWithoutAnOrder)
{
    EXPECT_EQ(shape(tree.rows()), u"bar[z sub[deep empty[]] a sub2[] m] top"_s);
    // The cases run in turn on one tree, each starting from the order the last one left. The final
    // one has no comparator and has to bring back the browser's order after the sorts before it.
    struct Case {
        BookmarkTree::Order order;
        QString shape;
    } cases[] = {
        {{{BookmarkNodeColumn::title, SortOrder::forward}}, u"bar[sub2[] sub[empty[] deep] a m z] top"_s},
        {{{BookmarkNodeColumn::title, SortOrder::reverse}}, u"bar[sub[empty[] deep] sub2[] z m a] top"_s},
        // Undated links after the dated ones ascending, before them descending; ties keep the browser's order.
        {{{BookmarkNodeColumn::dateAdded, SortOrder::forward}}, u"bar[sub[empty[] deep] sub2[] m z a] top"_s},
        {{{BookmarkNodeColumn::dateAdded, SortOrder::reverse}}, u"bar[sub[empty[] deep] sub2[] a z m] top"_s},
        // A later comparator only breaks ties of the earlier one.
        {{{BookmarkNodeColumn::dateAdded, SortOrder::forward}, {BookmarkNodeColumn::title, SortOrder::forward}},
         u"bar[sub2[] sub[empty[] deep] m z a] top"_s},
        {{}, u"bar[z sub[deep empty[]] a sub2[] m] top"_s},
    };
    // By date ascending, bar's links come out as m (day 1), z (day 3) and a (no date). Its folders
    // have no date either, so they tie: sub stays before sub2 until the title comparator puts
    // Alpha folder before Beta.
    for (const Case& c : cases) {
        ASSERT_TRUE(rowsAfter([&] { tree.setOrder(c.order); }));
        EXPECT_EQ(shape(tree.rows()), c.shape) << c.shape.toStdString();
    }
}

TEST_F(BookmarkTreeLogic, OnlyTheNewestSortPublishesAndTheRowsStayUntilItDoes)
{
    // Hold the pool's only thread: both sorts wait behind it, so neither can finish before the second
    // request is made.
    QSemaphore release;
    // Takes the single thread and sleeps until the semaphore is released, so sorts requested
    // meanwhile queue up behind it.
    pool.start([&release] { release.acquire(); });
    QSignalSpy rows(&tree, &BookmarkTree::rowsChanged);
    tree.setOrder({{BookmarkNodeColumn::title, SortOrder::forward}});
    tree.setOrder({{BookmarkNodeColumn::title, SortOrder::reverse}});
    EXPECT_EQ(shape(tree.rows()), u"bar[z sub[deep empty[]] a sub2[] m] top"_s); // sorted on the pool
    EXPECT_TRUE(rows.isEmpty());
    release.release();
    ASSERT_TRUE(EventWait::until([&] { return !rows.isEmpty(); }));
    // Both sorts have to be over before the count is checked. Their results reach the tree through
    // the event loop, hence the spin that follows.
    pool.waitForDone();
    EventWait::spin(std::chrono::milliseconds(30)); // the first sort's result comes back, and is dropped
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(shape(tree.rows()), u"bar[sub[empty[] deep] sub2[] z m a] top"_s);
}

TEST_F(BookmarkTreeLogic, ANewSourceShowsAtOnceInTheBrowsersOrderAndSortedOnceTheSortIsDone)
{
    // An order has to be set first, as it is what makes the source switches below start sorts.
    ASSERT_TRUE(rowsAfter([&] { tree.setOrder({{BookmarkNodeColumn::title, SortOrder::reverse}}); }));
    QSemaphore release;
    pool.start([&release] { release.acquire(); });
    QSignalSpy rows(&tree, &BookmarkTree::rowsChanged);
    tree.setSourceID(u"chrome/Work"_s);
    // Not the previous source's rows while the sort waits.
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(shape(tree.rows()), u"w"_s);
    // The second signal: Default is back in the browser's order, while the sort asked for Work is
    // still queued.
    tree.setSourceID(u"chrome/Default"_s);
    EXPECT_EQ(shape(tree.rows()), u"bar[z sub[deep empty[]] a sub2[] m] top"_s);
    release.release();
    // One signal for each of the two switches and one for Default's sorted rows. A result for Work
    // would have made it four.
    ASSERT_TRUE(EventWait::until([&] { return rows.size() == 3; }));
    EXPECT_EQ(shape(tree.rows()), u"bar[sub[empty[] deep] sub2[] z m a] top"_s);
    pool.waitForDone();
    EventWait::spin(std::chrono::milliseconds(30)); // the sort for Work is stale
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(shape(tree.rows()), u"bar[sub[empty[] deep] sub2[] z m a] top"_s);
}

TEST_F(BookmarkTreeLogic, FoldersOpenAtTheTopAndClosedBelowUntilToggled)
{
    // The caller passes the depth, and the default follows from it: open at 0, closed at 1 and 3.
    // The ids needn't be in the tree.
    EXPECT_TRUE(tree.isExpanded(u"a"_s, 0));
    EXPECT_FALSE(tree.isExpanded(u"b"_s, 1));
    EXPECT_FALSE(tree.isExpanded(u"c"_s, 3));

    tree.setExpanded(u"a"_s, 0, false);
    tree.setExpanded(u"b"_s, 1, true);
    tree.setExpanded(u"c"_s, 3, false); // its default: nothing to remember
    // The set holds the ids whose state differs from their default, in either direction: a was
    // closed at the top, b opened below it.
    EXPECT_EQ(tree.toggled(), ids({u"a", u"b"}));
    EXPECT_FALSE(tree.isExpanded(u"a"_s, 0));
    EXPECT_TRUE(tree.isExpanded(u"b"_s, 1));

    // Going back to the default takes the id out again, so the set doesn't grow with folders that
    // were opened and closed.
    tree.setExpanded(u"a"_s, 0, true);
    tree.setExpanded(u"b"_s, 1, false);
    EXPECT_TRUE(tree.toggled().isEmpty());
}

TEST_F(BookmarkTreeLogic, LinksFollowTheFlatListAndLeaveOutFoldersAndUnknownIds)
{
    // The set mixes two folders' links, a folder and an id that isn't in the tree. What comes back
    // is z, m, top, their order reading the tree depth first.
    const QList<LinkItem> links = tree.links(
        ids({u"chrome/Default/top", u"chrome/Default/bar", u"chrome/Default/m", u"chrome/Default/z", u"gone"}));
    QStringList urls;
    for (const LinkItem& link : links) {
        urls.append(link.url);
        EXPECT_EQ(link.source, fixture.source(u"Default"_s));
    }
    EXPECT_EQ(urls, (QStringList{u"https://z.test/"_s, u"https://m.test/"_s, u"https://top.test/"_s}));
    EXPECT_TRUE(tree.links(ids({u"chrome/Default/sub", u"chrome/Default/empty"})).isEmpty());
}

TEST_F(BookmarkTreeLogic, OpensTheLinksOfASetInTheFlatListsOrderAndNothingForFolders)
{
    tree.setSourceID(std::nullopt);
    // Sorted by title backwards, Work's folder would stand before Default's. The expected list
    // still begins with Default's links, so the requested order has no say in what opens first.
    tree.setOrder({{BookmarkNodeColumn::title, SortOrder::reverse}});
    tree.open(ids({u"chrome/Work/w", u"chrome/Default/top", u"chrome/Default/a"}));
    EXPECT_EQ(opened, (QList<std::pair<QString, QString>>{{u"https://a.test/"_s, u"chrome/Default"_s},
                                                          {u"https://top.test/"_s, u"chrome/Default"_s},
                                                          {u"https://w.test/"_s, u"chrome/Work"_s}}));
    opened.clear();
    tree.open(ids({u"chrome/Default/bar", u"source/chrome/Work"}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(tree.menuArguments(ids({u"chrome/Default/bar"})).items.isEmpty());
}

TEST_F(BookmarkTreeLogic, EditTargetOfASelection)
{
    const Source chrome = fixture.source(u"Default"_s);
    // A lone folder is its own target, and a lone link stands for the folder that holds it: deep
    // gives sub. Two rows of one source give that source without a folder, while rows of two
    // sources, or an unknown id, give no target. A source's folder gives its source and its own
    // id.
    struct Case {
        std::optional<QString> sourceID;
        QSet<QString> ids;
        std::optional<EditTarget> expected;
    } cases[] = {
        {u"chrome/Default"_s, ids({u"chrome/Default/sub"}), EditTarget{chrome, u"chrome/Default/sub"_s}},
        {u"chrome/Default"_s, ids({u"chrome/Default/deep"}), EditTarget{chrome, u"chrome/Default/sub"_s}},
        {u"chrome/Default"_s, ids({u"chrome/Default/deep", u"chrome/Default/sub"}), EditTarget{chrome, {}}},
        {u"chrome/Default"_s, ids({u"gone"}), std::nullopt},
        {std::nullopt, ids({u"chrome/Default/a", u"chrome/Work/w"}), std::nullopt},
        {std::nullopt, ids({u"source/chrome/Work"}), EditTarget{fixture.source(u"Work"_s), u"source/chrome/Work"_s}},
    };
    for (const Case& c : cases) {
        tree.setSourceID(c.sourceID);
        EXPECT_EQ(tree.editTarget(c.ids), c.expected) << QStringList(c.ids.values()).join(u',').toStdString();
    }
}

TEST_F(BookmarkTreeLogic, AllSourcesShowOneFolderPerSourceInTheUsersOrder)
{
    tree.setSourceID(std::nullopt);
    EXPECT_EQ(idsOf(tree.rows()), (QStringList{u"source/chrome/Default"_s, u"source/chrome/Work"_s}));
    // Moves the profile at index 1 to index 0. The rows follow before the call returns, so no wait
    // is needed.
    fixture.library().moveProfiles({1}, 0);
    EXPECT_EQ(idsOf(tree.rows()), (QStringList{u"source/chrome/Work"_s, u"source/chrome/Default"_s}));
}

TEST_F(BookmarkTreeLogic, CountsEveryLinkOnceAndAgainOnlyForANewSourceOrSnapshot)
{
    QSignalSpy counts(&tree, &BookmarkTree::rowCountChanged);
    // The links z, deep, a, m and top; the folders bar, sub, empty and sub2 don't count.
    EXPECT_EQ(tree.rowCount(), 5);
    // The first count is reported once the owner had the chance to connect.
    ASSERT_TRUE(counts.wait(5000));
    EXPECT_EQ(counts.last().first().toLongLong(), 5);

    tree.setOrder({{BookmarkNodeColumn::title, SortOrder::forward}});
    tree.setExpanded(u"chrome/Default/sub"_s, 1, true);
    EXPECT_EQ(counts.size(), 1);

    // Default's five links and the one in Work make six, reported from within the call.
    tree.setSourceID(std::nullopt);
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.last().first().toLongLong(), 6);

    using B = BookmarkLibrary;
    // Work loses its link and gets an empty folder, so the total falls from six to five with the
    // tree still on every source.
    ASSERT_TRUE(fixture.reload(u"Work"_s, {B::folder(u"Work"_s, u"f"_s, u"Empty"_s, {})}));
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(tree.rowCount(), 5);

    ASSERT_TRUE(rowsAfter([&] { tree.setSourceID(u"chrome/Work"_s); }));
    EXPECT_EQ(tree.rowCount(), 0);
    EXPECT_EQ(shape(tree.rows()), u"f[]"_s);
}

} // namespace
