/*
 * Checks partial reads, in which Library::readAll gets a set of source ids plus the snapshot of an
 * earlier read and reads again only what it must. SetUp reads the first fake whole into previous
 * and prepares a second fake with the same profiles but newer visits; readAgain then reads the
 * second fake against previous. A history id therefore tells where its row came from: /1 is from
 * the earlier read, /2 from the later one. The call counters of the second fake show which sources
 * were touched.
 */
#include "FakeBrowsers.h"
#include "Ids.h"

#include "library/Library.h"

#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Three sources read once; the tests then change what the fake readers give and read again with only.
class LibraryPartialRead : public testing::Test {
protected:
    void SetUp() override
    {
        pool.setMaxThreadCount(3);
        first.safariProfiles = {safari};
        first.chromiumProfiles = {chrome, chrome1, edge};
        for (const Source& source : {safari, chrome, chrome1, edge}) {
            first.sources[source.id()].history = {visit(source, 1, QStringLiteral("https://old.example/"))};
            first.sources[source.id()].bookmarks = {
                folderWithLink(source, QStringLiteral("old"), QStringLiteral("https://old.example/"))};
        }
        // Edge's history is unreadable and Safari's is refused in this first read, and there is no
        // older snapshot to fall back on, so in previous both have a problem but no history rows.
        first.sources[edge.id()].historyFailure = FakeFailure{locked};
        first.sources[safari.id()].historyFailure = FakeFailure{ReadError::noAccess(QStringLiteral("/s/History.db"))};
        // Safari's icons are stored under safari-cache and not under the source's id. The site
        // a.example exists here and in Chrome with different bytes, which shows whose icon wins.
        first.sources[QStringLiteral("safari-cache")].favicons = {{QStringLiteral("a.example"), icon(1)}};
        first.sources[chrome.id()].favicons = {{QStringLiteral("a.example"), icon(2)},
                                               {QStringLiteral("b.example"), icon(2)}};
        previous = *resultWithin(Library::readAll({}, {}, {}, first.context(&pool)));

        // Same listings as before, but no icons or failures and, unless a test adds some, no
        // bookmarks: a source read again comes back with visit 2, an empty bookmark tree and no
        // problem.
        second.safariProfiles = first.safariProfiles;
        second.chromiumProfiles = first.chromiumProfiles;
        for (const Source& source : {safari, chrome, chrome1, edge})
            second.sources[source.id()].history = {visit(source, 2, QStringLiteral("https://new.example/"))};
    }

    static Favicon icon(int n) { return Favicon::data(QByteArray::number(n)); }

    // Hands over a set even when it is empty, unlike SetUp, which gives none and so has everything
    // read. previous stays as it is, so a test may call this several times against the same
    // earlier snapshot.
    Library::Snapshot readAgain(const QSet<QString>& only, const QSet<QString>& skipping = {})
    {
        const auto snapshot = resultWithin(Library::readAll(skipping, only, previous, second.context(&pool)));
        EXPECT_TRUE(snapshot.has_value());
        return snapshot.value_or(Library::Snapshot{});
    }

    // The key check matters because the loop walks the icons of a alone and would miss one that
    // only b has.
    static void expectSameRead(const LibraryRead& a, const LibraryRead& b)
    {
        EXPECT_EQ(treeIDs(a.bookmarks), treeIDs(b.bookmarks));
        EXPECT_EQ(a.history, b.history);
        EXPECT_EQ(a.favicons.keys(), b.favicons.keys());
        for (auto it = a.favicons.cbegin(); it != a.favicons.cend(); ++it)
            EXPECT_EQ(it.value().bytes, b.favicons.value(it.key()).bytes);
        EXPECT_EQ(a.problems, b.problems);
        EXPECT_EQ(a.blocked, b.blocked);
    }

    const ReadError locked = ReadError::unreadable(QStringLiteral("/e/History"), QStringLiteral("locked"));
    const Source safari = Source::safari();
    const Source chrome = chromeSource(QStringLiteral("Default"));
    const Source chrome1 = chromeSource(QStringLiteral("Profile 1"));
    const Source edge = edgeSource(QStringLiteral("Default"));
    QThreadPool pool;
    FakeBrowsers first;
    FakeBrowsers second;
    Library::Snapshot previous;
};

TEST_F(LibraryPartialRead, ReadsOnlyTheListedSourceAndReusesTheOthersUntouched)
{
    const Library::Snapshot snapshot = readAgain({chrome1.id()});

    EXPECT_EQ(second.calls(QStringLiteral("profiles:safari")), 0);
    // The Chromium listing is taken afresh on a partial read, while Safari's is reused as long as
    // the wanted ids are known.
    EXPECT_EQ(second.calls(QStringLiteral("profiles:chromium")), 1);
    for (const Source& source : {safari, chrome, edge}) {
        SCOPED_TRACE(source.id().toStdString());
        EXPECT_EQ(second.calls(QStringLiteral("history"), source.id()), 0);
        EXPECT_EQ(second.calls(QStringLiteral("bookmarks"), source.id()), 0);
        // LibraryRead::reused takes one source's part out of a snapshot; doing so for the new and
        // the old one shows that the merge changed nothing of that source.
        expectSameRead(LibraryRead::reused(source, snapshot), LibraryRead::reused(source, previous));
    }
    EXPECT_EQ(second.calls(QStringLiteral("history"), chrome1.id()), 1);
    EXPECT_EQ(second.calls(QStringLiteral("favicons"), QStringLiteral("safari-cache")), 0);

    // Chrome keeps visit 1, and the listed profile brings visit 2 in place of its own visit 1.
    // Safari and Edge add nothing because their first history read failed.
    EXPECT_EQ(idsOf(snapshot.history),
              (QStringList{QStringLiteral("chrome/Default/1"), QStringLiteral("chrome/Profile 1/2")}));
    EXPECT_TRUE(snapshot.bookmarkTrees.value(chrome1.id()).isEmpty());
    EXPECT_EQ(snapshot.problems, previous.problems);
    EXPECT_TRUE(snapshot.problems.contains(edge.id()));
    EXPECT_TRUE(snapshot.safariBlocked) << "a reused Safari source keeps its refusal";
    // Safari and Chrome both have a.example. Safari is listed first, so its bytes 1 win over
    // Chrome's 2, though neither was read again.
    EXPECT_EQ(snapshot.favicons.value(QStringLiteral("a.example")).bytes, QByteArray("1"));
    EXPECT_EQ(snapshot.favicons.value(QStringLiteral("b.example")).bytes, QByteArray("2"));
}

// A source that is not read again keeps the failure of its bookmark read with its other problems; one read
// again without failing has none.
TEST_F(LibraryPartialRead, AFailedBookmarkReadLastsUntilTheSourceIsReadAgain)
{
    first.sources[chrome.id()].bookmarksFailure =
        FakeFailure{ReadError::unreadable(QStringLiteral("/c/Bookmarks"), QStringLiteral("not JSON"))};
    previous = *resultWithin(Library::readAll({}, {}, {}, first.context(&pool)));
    ASSERT_EQ(previous.bookmarkProblems.value(chrome.id()), QStringLiteral("Couldn't read /c/Bookmarks: not JSON"));

    // Both calls start from the same previous: reading another profile carries Chrome's bookmark
    // problem over, while reading Chrome itself, which succeeds in the second fake, drops it.
    EXPECT_EQ(readAgain({chrome1.id()}).bookmarkProblems, previous.bookmarkProblems);
    EXPECT_TRUE(readAgain({chrome.id()}).bookmarkProblems.isEmpty());
}

TEST_F(LibraryPartialRead, AnUnknownSafariIdListsSafariAfresh)
{
    // The earlier listing has no safari/BBBB, so Safari must be listed again to find it. That
    // gives two Safari and three Chromium sources, five in all.
    second.safariProfiles = {safari, safariProfile(QStringLiteral("BBBB"), QStringLiteral("Work"))};

    const Library::Snapshot snapshot = readAgain({QStringLiteral("safari/BBBB")});

    EXPECT_EQ(second.calls(QStringLiteral("profiles:safari")), 1);
    EXPECT_EQ(snapshot.sources.size(), 5);
    EXPECT_EQ(second.calls(QStringLiteral("history"), QStringLiteral("safari/BBBB")), 1);
    EXPECT_EQ(second.calls(QStringLiteral("history"), safari.id()), 0);
}

TEST_F(LibraryPartialRead, AKnownSafariIdKeepsTheListing)
{
    const Library::Snapshot snapshot = readAgain({safari.id()});

    EXPECT_EQ(second.calls(QStringLiteral("profiles:safari")), 0);
    EXPECT_EQ(second.calls(QStringLiteral("history"), safari.id()), 1);
    // The refusal in previous belongs to Safari's old read and goes once that source is read
    // without failing.
    EXPECT_FALSE(snapshot.safariBlocked) << "the fresh read of Safari succeeded";
    EXPECT_FALSE(snapshot.problems.contains(safari.id()));
}

TEST_F(LibraryPartialRead, NewRenamedAndNewlyEnabledSourcesAreReadToo)
{
    // Same id as the known Chrome profile but another name; the new name is enough to have it read
    // again.
    const Source renamed = chromeSource(QStringLiteral("Default"), QStringLiteral("Work"));
    const Source added = edgeSource(QStringLiteral("Profile 3"));
    second.chromiumProfiles = {renamed, chrome1, edge, added};
    second.sources[renamed.id()].history = {visit(renamed, 2, QStringLiteral("https://new.example/"))};
    previous.sources.removeAll(edge); // as if edge/Default had been disabled for the last read

    // No listed profile has this id, so the three reads below come solely from comparing the new
    // listing with previous.sources. Profile 1 is unchanged and left alone.
    const Library::Snapshot snapshot = readAgain({QStringLiteral("chrome/Unrelated")});

    EXPECT_EQ(second.calls(QStringLiteral("history"), renamed.id()), 1);
    EXPECT_EQ(second.calls(QStringLiteral("history"), added.id()), 1);
    EXPECT_EQ(second.calls(QStringLiteral("history"), edge.id()), 1);
    EXPECT_EQ(second.calls(QStringLiteral("history"), chrome1.id()), 0);
    EXPECT_EQ(snapshot.sources.first(), safari);
    EXPECT_EQ(snapshot.sources.at(1).name, QStringLiteral("Work"));
}

TEST_F(LibraryPartialRead, PendingIdsOfDisabledSourcesAreSkipped)
{
    // The id is both wanted and disabled, and disabled wins: the profile stays in browserProfiles
    // but gets no read, no place in sources and no bookmark tree.
    const Library::Snapshot snapshot = readAgain({chrome1.id()}, {chrome1.id()});

    EXPECT_EQ(second.calls(QStringLiteral("history"), chrome1.id()), 0);
    EXPECT_FALSE(snapshot.sources.contains(chrome1));
    EXPECT_TRUE(snapshot.browserProfiles.contains(chrome1));
    EXPECT_FALSE(snapshot.bookmarkTrees.contains(chrome1.id()));
}

TEST(LibraryBookmarkTree, OneFolderPerSourceWithBookmarksInSourceOrder)
{
    const Source safari = Source::safari();
    const Source chrome = chromeSource(QStringLiteral("Default"), QStringLiteral("Person 1"));
    const Source edge = edgeSource(QStringLiteral("Default"));
    Library::Snapshot snapshot;
    snapshot.sources = {safari, chrome, edge};
    snapshot.bookmarkTrees[safari.id()] = {folderWithLink(safari, QStringLiteral("bar"), QStringLiteral("https://s/"))};
    // An empty tree must not give an empty folder, hence two folders below for three sources.
    snapshot.bookmarkTrees[chrome.id()] = {};
    snapshot.bookmarkTrees[edge.id()] = {folderWithLink(edge, QStringLiteral("bar"), QStringLiteral("https://e/")),
                                         folderWithLink(edge, QStringLiteral("other"), QStringLiteral("https://o/"))};

    const QList<BookmarkNode> all = Library::bookmarkTree(std::nullopt, snapshot);

    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, QStringLiteral("source/safari"));
    EXPECT_EQ(all[0].title, QStringLiteral("Safari"));
    EXPECT_EQ(all[1].id, QStringLiteral("source/edge/Default"));
    EXPECT_EQ(all[1].title, QStringLiteral("Edge - Default"));
    ASSERT_TRUE(all[1].children.has_value());
    // The folder wraps the source's nodes with their ids unchanged.
    EXPECT_EQ(treeIDs(*all[1].children), treeIDs(snapshot.bookmarkTrees.value(edge.id())));
    EXPECT_EQ(all[1].source, edge);
    EXPECT_FALSE(all[1].url.has_value());
    EXPECT_FALSE(all[1].dateAdded.has_value());
    EXPECT_FALSE(all[1].isBar);

    // With a source id the nodes come without a wrapping folder; an id that has no tree gives an
    // empty list.
    EXPECT_EQ(treeIDs(Library::bookmarkTree(edge.id(), snapshot)), treeIDs(snapshot.bookmarkTrees.value(edge.id())));
    EXPECT_TRUE(Library::bookmarkTree(QStringLiteral("chrome/Missing"), snapshot).isEmpty());
}

} // namespace

namespace {

// The flat bookmarks of a tree kept from before are those of the previous snapshot, sharing their texts,
// not built again beside them; the order of the flat list is the sources' order all the same.
TEST_F(LibraryPartialRead, AKeptTreeKeepsItsFlatBookmarks)
{
    second.sources[chrome1.id()].bookmarks = {
        folderWithLink(chrome1, QStringLiteral("new"), QStringLiteral("https://new.example/"))};

    const Library::Snapshot snapshot = readAgain({chrome1.id()});

    QStringList order;
    for (const Bookmark& bookmark : snapshot.bookmarks) {
        order.append(bookmark.source.id() + u' ' + bookmark.url);
        const auto before = std::find_if(previous.bookmarks.cbegin(), previous.bookmarks.cend(),
                                         [&](const Bookmark& b) { return b.source.id() == bookmark.source.id(); });
        ASSERT_NE(before, previous.bookmarks.cend());
        // Equal data pointers mean that the two QStrings share one buffer; a text built again
        // would have the same content at another address. Only Profile 1, the source read again,
        // may differ.
        const bool shared = before->searchKey.constData() == bookmark.searchKey.constData();
        EXPECT_EQ(shared, bookmark.source.id() != chrome1.id()) << qPrintable(bookmark.source.id());
    }
    // Profile 1 stays between Chrome's default profile and Edge, although its bookmark is the only
    // new one.
    EXPECT_EQ(order, (QStringList{QStringLiteral("safari https://old.example/"),
                                  QStringLiteral("chrome/Default https://old.example/"),
                                  QStringLiteral("chrome/Profile 1 https://new.example/"),
                                  QStringLiteral("edge/Default https://old.example/")}));

    // Every tree kept: the flat list is the previous one itself.
    EXPECT_TRUE(readAgain(QSet<QString>{}).bookmarks.isSharedWith(previous.bookmarks));
}

} // namespace
