/*
 * Drives reads of the library through fake browsers and checks what the merged snapshot holds. A
 * test fills a FakeBrowsers with profiles, data, delays and failures; the readAll helper then runs
 * Library::readAll on a thread pool and waits for the snapshot. The result is compared with what
 * the fake was given, and the fake's record of calls, pauses, queries and threads shows how it
 * came about. The tests on failures run through tables of cases, with a new fake for each case so
 * that nothing counted in one reaches the next.
 */
#include "FakeBrowsers.h"
#include "Ids.h"

#include "library/Library.h"

#include <QThreadPool>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QString site(int i)
{
    return QStringLiteral("site%1.example").arg(i);
}

// The bytes are the text itself and not an image, so a test can tell from a merged icon which
// source it came from.
Favicon icon(const QString& text)
{
    return Favicon::data(text.toUtf8());
}

// Waits for the read; if none finishes in time it records a failure and returns an empty snapshot,
// so the checks after it still run instead of reading an empty optional. The defaults give a whole
// read: nothing skipped, no set of wanted ids and no earlier data to fall back on.
Library::Snapshot readAll(FakeBrowsers& fake, QThreadPool& pool, const QSet<QString>& skipping = {},
                          const std::optional<QSet<QString>>& only = {}, const Library::Snapshot& previous = {})
{
    const auto snapshot = resultWithin(Library::readAll(skipping, only, previous, fake.context(&pool)));
    EXPECT_TRUE(snapshot.has_value()) << "the read did not finish";
    return snapshot.value_or(Library::Snapshot{});
}

class LibraryReadAll : public testing::Test {
protected:
    void SetUp() override { pool.setMaxThreadCount(4); }

    QThreadPool pool;
    FakeBrowsers fake;
};

// Twenty sources on two threads, the earliest finishing last: the pool must not starve, and the merge must
// follow the listing order.
TEST_F(LibraryReadAll, MergesInListingOrderWhateverOrderTheReadsEndIn)
{
    // Far fewer threads than sources, so reads have to queue, yet enough for the overlap that
    // mostAtOnce checks below.
    pool.setMaxThreadCount(2);
    const int count = 20;
    for (int i = 0; i < count; ++i) {
        const Source source = chromeSource(QStringLiteral("Profile %1").arg(i));
        fake.chromiumProfiles.append(source);
        FakeSource& data = fake.sources[source.id()];
        // The delays fall from 20 ms for profile 0 to 1 ms for profile 19, so of two reads running
        // together the one listed later tends to end first, and a merge in order of completion
        // would show.
        data.delay = std::chrono::milliseconds(count - i);
        data.history = {visit(source, 1, QStringLiteral("https://a.example/%1").arg(i)),
                        visit(source, 2, QStringLiteral("https://b.example/%1").arg(i))};
        data.bookmarks = {folderWithLink(source, QStringLiteral("bar"), QStringLiteral("https://c.example/"))};
        // Each source offers an icon for shared.example with its own id as the bytes, and one for
        // a site of its own. The merge should hold 20 own sites and the shared one, 21 in all.
        data.favicons = {{QStringLiteral("shared.example"), icon(source.id())}, {site(i), icon(source.id())}};
    }

    const Library::Snapshot snapshot = readAll(fake, pool);

    ASSERT_EQ(snapshot.sources.size(), count);
    EXPECT_EQ(snapshot.sources, fake.chromiumProfiles);
    EXPECT_EQ(snapshot.browserProfiles, fake.chromiumProfiles);
    QStringList expectedHistory, expectedBookmarks;
    for (const Source& source : fake.chromiumProfiles) {
        expectedHistory << source.id() + QStringLiteral("/1") << source.id() + QStringLiteral("/2");
        expectedBookmarks << source.id() + QStringLiteral("/bar-link");
        EXPECT_EQ(snapshot.bookmarkTrees.value(source.id()).size(), 1);
        EXPECT_EQ(snapshot.sourceFavicons.value(source.id()).size(), 2);
    }
    EXPECT_EQ(idsOf(snapshot.history), expectedHistory);
    EXPECT_EQ(idsOf(snapshot.bookmarks), expectedBookmarks);
    EXPECT_EQ(snapshot.favicons.size(), count + 1);
    // For a site known to several sources the first in the listing wins, not the first to finish:
    // profile 0 has the longest delay.
    EXPECT_EQ(snapshot.favicons.value(QStringLiteral("shared.example")).bytes, QByteArray("chrome/Profile 0"));
    EXPECT_TRUE(snapshot.problems.isEmpty());
    EXPECT_FALSE(snapshot.safariBlocked);

    EXPECT_GE(fake.mostAtOnce(), 2) << "the sources were not read at the same time";
    // The reads belong on the pool's threads; one on the calling thread would hold up the caller.
    EXPECT_FALSE(fake.threads().contains(QThread::currentThread()));
}

TEST_F(LibraryReadAll, DisabledProfilesAreListedButNotRead)
{
    const Source safari = Source::safari();
    const Source chrome = chromeSource(QStringLiteral("Default"));
    const Source edge = edgeSource(QStringLiteral("Default"));
    fake.safariProfiles = {safari};
    fake.chromiumProfiles = {chrome, edge};
    fake.sources[chrome.id()].historyFailure =
        FakeFailure{ReadError::unreadable(QStringLiteral("/h"), QStringLiteral("x"))};
    fake.sources[edge.id()].history = {visit(edge, 1, QStringLiteral("https://e.example/"))};

    const Library::Snapshot snapshot = readAll(fake, pool, {chrome.id(), safari.id()});

    // browserProfiles keeps the disabled profiles in listing order, while sources, trees and icons
    // cover just the profile that was read.
    EXPECT_EQ(idsOf(snapshot.browserProfiles), (QStringList{safari.id(), chrome.id(), edge.id()}));
    EXPECT_EQ(idsOf(snapshot.sources), QStringList{edge.id()});
    EXPECT_EQ(snapshot.bookmarkTrees.keys(), QStringList{edge.id()});
    EXPECT_EQ(snapshot.sourceFavicons.keys(), QStringList{edge.id()});
    EXPECT_TRUE(snapshot.problems.isEmpty());
    EXPECT_EQ(idsOf(snapshot.history), QStringList{edge.id() + QStringLiteral("/1")});
    EXPECT_EQ(fake.calls(QStringLiteral("history"), chrome.id()), 0);
    // Safari's icons are counted under safari-cache, so this shows that disabling Safari spares
    // its icon read too.
    EXPECT_EQ(fake.calls(QStringLiteral("favicons"), QStringLiteral("safari-cache")), 0);
}

// How one source's failures end up in the snapshot, with previous data to fall back on.
TEST_F(LibraryReadAll, FailuresBecomeProblemsAndKeepPreviousDataUnlessRefused)
{
    const ReadError locked = ReadError::unreadable(QStringLiteral("/c/History"), QStringLiteral("database is locked"));
    const ReadError broken = ReadError::unreadable(QStringLiteral("/c/Bookmarks"), QStringLiteral("not JSON"));
    const ReadError refused = ReadError::noAccess(QStringLiteral("/s/History.db"));
    const ReadError refusedMarks = ReadError::noAccess(QStringLiteral("/s/Bookmarks.plist"));
    const ReadError missingMarks =
        ReadError::unreadable(QStringLiteral("/s/Bookmarks.plist"), QStringLiteral("missing"));
    const QString lockedText = QStringLiteral("Couldn't read /c/History: database is locked");
    const QString brokenText = QStringLiteral("Couldn't read /c/Bookmarks: not JSON");
    const QString refusedText = QStringLiteral("Permission to read /s/History.db was denied.");

    // Which data a part of the source ends up with.
    enum Data { fresh, kept, empty };
    // One source's failures and what each of its parts should hold afterwards. A part that fails
    // keeps its earlier data, except after a refusal, which leaves it empty; parts that did not
    // fail are fresh whatever happened to the others.
    struct Case {
        const char* name;
        Source source;
        // An empty optional is a part that reads well. A FakeFailure with a count fails that many
        // times, so {locked, 1} spoils the first attempt and lets the retry succeed; without a
        // count it fails on every attempt.
        std::optional<FakeFailure> bookmarks, history, favicons;
        // The order of the lines depends on the browser: Chrome gives bookmarks before history,
        // Safari history before bookmarks. A failed icon read adds no line.
        QString problem; // expected text, empty for none
        Data historyData, bookmarkData, faviconData;
        bool blocked; // safariBlocked
        // A retry reads all three parts again, so one number holds for each. It takes a failed
        // history or bookmark read to cause one, and a refusal or a time-out in any part prevents
        // it: broken bookmarks alone give two attempts, but together with slow icons only one.
        // Unreadable icons by themselves are not retried.
        int attempts; // reads of each part
    };
    const Source chrome = chromeSource(QStringLiteral("Default"));
    const Source safari = Source::safari();
    // Not a ReadError: its what() text becomes the problem as it stands, and the read is retried
    // like that of an unreadable file.
    const FakeFailure odd{std::runtime_error("odd failure")};
    // A refusal empties Chrome's history as it does Safari's, but safariBlocked stays false.
    const FakeFailure chromeRefused{ReadError::noAccess(QStringLiteral("/c/History"))};
    const QString missingText = QStringLiteral("Couldn't read /s/Bookmarks.plist: missing");
    // A read cut off by its time bound would only be cut off again: it is never retried.
    const FakeFailure slow{ReadError::outOfTime(QStringLiteral("/c/History"), QStringLiteral("too slow"))};
    const FakeFailure slowIcons{ReadError::outOfTime(QStringLiteral("/c/Favicons"), QStringLiteral("too slow"))};
    const QString slowText = QStringLiteral("Couldn't read /c/History: too slow");
    // clang-format off
    const Case cases[] = {
        {"chrome history unreadable every time", chrome, {}, FakeFailure{locked}, {}, lockedText, kept, fresh, fresh, false, 2},
        {"chrome history unreadable once", chrome, {}, FakeFailure{locked, 1}, {}, {}, fresh, fresh, fresh, false, 2},
        {"chrome bookmarks and history unreadable", chrome, FakeFailure{broken}, FakeFailure{locked}, {},
         brokenText + u'\n' + lockedText, kept, kept, fresh, false, 2},
        {"chrome history refused", chrome, {}, chromeRefused, {},
         QStringLiteral("Permission to read /c/History was denied."), empty, fresh, fresh, false, 1},
        {"chrome error of another kind", chrome, {}, odd, {}, QStringLiteral("odd failure"), kept, fresh, fresh, false, 2},
        {"chrome favicons unreadable", chrome, {}, {}, FakeFailure{locked}, {}, fresh, fresh, kept, false, 1},
        {"safari history refused", safari, {}, FakeFailure{refused}, {}, refusedText, empty, fresh, fresh, true, 1},
        {"safari history refused, bookmarks unreadable", safari, FakeFailure{missingMarks}, FakeFailure{refused}, {},
         refusedText + u'\n' + missingText, empty, kept, fresh, true, 1},
        {"safari both unreadable", safari, FakeFailure{missingMarks}, FakeFailure{locked}, {},
         lockedText + u'\n' + missingText, kept, kept, fresh, false, 2},
        {"safari bookmarks refused", safari, FakeFailure{refusedMarks}, {}, {},
         QStringLiteral("Permission to read /s/Bookmarks.plist was denied."), fresh, empty, fresh, true, 1},
        {"chrome history out of time", chrome, {}, slow, {}, slowText, kept, fresh, fresh, false, 1},
        {"chrome bookmarks unreadable, history out of time", chrome, FakeFailure{broken}, slow, {},
         brokenText + u'\n' + slowText, kept, kept, fresh, false, 1},
        {"chrome bookmarks unreadable, favicons out of time", chrome, FakeFailure{broken}, {}, slowIcons, brokenText,
         fresh, kept, kept, false, 1},
        {"safari history out of time, bookmarks unreadable", safari, FakeFailure{missingMarks}, slow, {},
         slowText + u'\n' + missingText, kept, kept, fresh, false, 1},
    };
    // clang-format on

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowsers fake;
        const QString id = c.source.id();
        // Safari's icons are looked up under safari-cache; in the snapshot they still appear under
        // the source's own id.
        const QString favSource = c.source.kind == Source::Kind::safari ? QStringLiteral("safari-cache") : id;
        (c.source.kind == Source::Kind::safari ? fake.safariProfiles : fake.chromiumProfiles) = {c.source};
        FakeSource& data = fake.sources[id];
        // Visit 2 and the names with new are what the readers give now; visit 1 and the names with
        // old stand in previous, so an id tells fresh from kept data.
        data.history = {visit(c.source, 2, QStringLiteral("https://new.example/"))};
        data.bookmarks = {folderWithLink(c.source, QStringLiteral("new"), QStringLiteral("https://new.example/"))};
        data.bookmarksFailure = c.bookmarks;
        data.historyFailure = c.history;
        fake.sources[favSource].favicons = {{QStringLiteral("new.example"), icon(QStringLiteral("new"))}};
        fake.sources[favSource].faviconsFailure = c.favicons;

        Library::Snapshot previous;
        previous.sources = previous.browserProfiles = {c.source};
        previous.history = {visit(c.source, 1, QStringLiteral("https://old.example/"))};
        previous.bookmarkTrees[id] = {folderWithLink(c.source, QStringLiteral("old"), QStringLiteral("https://o/"))};
        previous.sourceFavicons[id] = {{QStringLiteral("old.example"), icon(QStringLiteral("old"))}};
        // Kept data does not bring its old problem along: this text must be gone from the result
        // in every case, also where a part falls back on previous.
        previous.problems[id] = {QStringLiteral("an earlier problem")};

        const Library::Snapshot snapshot = readAll(fake, pool, {}, {}, previous);

        EXPECT_EQ(snapshot.problems.value(id).join(u'\n'), c.problem);
        // A source without problems has no entry at all, not an empty list.
        EXPECT_EQ(snapshot.problems.contains(id), !c.problem.isEmpty());
        // Turns a Data value into the ids to expect. For the history of chrome/Default, fresh
        // gives chrome/Default/2, kept gives chrome/Default/1 and empty gives no id.
        const auto expectedIDs = [&](Data data, const QString& freshID, const QString& keptID) {
            return data == empty ? QStringList{} : QStringList{data == fresh ? freshID : keptID};
        };
        EXPECT_EQ(idsOf(snapshot.history),
                  expectedIDs(c.historyData, id + QStringLiteral("/2"), id + QStringLiteral("/1")));
        // Needed after a refusal too: the entry stays, with an empty tree. The value() below could
        // not tell that from a missing entry.
        ASSERT_TRUE(snapshot.bookmarkTrees.contains(id));
        EXPECT_EQ(idsOf(snapshot.bookmarkTrees.value(id)),
                  expectedIDs(c.bookmarkData, id + QStringLiteral("/new"), id + QStringLiteral("/old")));
        EXPECT_EQ(snapshot.sourceFavicons.value(id).keys(),
                  expectedIDs(c.faviconData, QStringLiteral("new.example"), QStringLiteral("old.example")));
        EXPECT_EQ(snapshot.safariBlocked, c.blocked);
        EXPECT_EQ(fake.calls(QStringLiteral("history"), id), c.attempts);
        EXPECT_EQ(fake.calls(QStringLiteral("bookmarks"), id), c.attempts);
        EXPECT_EQ(fake.calls(QStringLiteral("favicons"), favSource), c.attempts);
        // One pause of a second lies between two attempts, so two attempts expect a list of one
        // pause and a single attempt an empty list.
        EXPECT_EQ(fake.pauses(), QList<std::chrono::milliseconds>(c.attempts - 1, 1000ms));
    }
}

// Of a source's problems, the one its bookmark read gave is known apart, whichever other parts failed
// with it; history and icons that fail leave the bookmarks read, as does a failure that the retry mends.
TEST_F(LibraryReadAll, TheBookmarkProblemIsThatOfTheBookmarkReadAlone)
{
    const ReadError broken = ReadError::unreadable(QStringLiteral("/c/Bookmarks"), QStringLiteral("not JSON"));
    const ReadError locked = ReadError::unreadable(QStringLiteral("/c/History"), QStringLiteral("locked"));
    const ReadError refusedMarks = ReadError::noAccess(QStringLiteral("/s/Bookmarks.plist"));
    const ReadError refused = ReadError::noAccess(QStringLiteral("/s/History.db"));
    const ReadError overMemory = ReadError::overMemory(QStringLiteral("/c/Bookmarks"), QStringLiteral("too large"));
    const Source chrome = chromeSource(QStringLiteral("Default"));
    const Source safari = Source::safari();
    struct Case {
        const char* name;
        Source source;
        std::optional<FakeFailure> bookmarks, history, favicons;
        // Just the text of the bookmark read; when history fails as well, its text must not show
        // up here.
        QString problem; // empty for none
    };
    const Case cases[] = {
        {"bookmarks", chrome, FakeFailure{broken}, {}, {}, QStringLiteral("Couldn't read /c/Bookmarks: not JSON")},
        {"bookmarks, then history",
         chrome,
         FakeFailure{broken},
         FakeFailure{locked},
         {},
         QStringLiteral("Couldn't read /c/Bookmarks: not JSON")},
        {"bookmarks over memory", chrome, FakeFailure{overMemory}, {}, {}, overMemory.errorDescription()},
        {"bookmarks once", chrome, FakeFailure{broken, 1}, {}, {}, {}},
        {"history", chrome, {}, FakeFailure{locked}, {}, {}},
        {"favicons", chrome, {}, {}, FakeFailure{locked}, {}},
        {"history refused, then bookmarks refused",
         safari,
         FakeFailure{refusedMarks},
         FakeFailure{refused},
         {},
         QStringLiteral("Permission to read /s/Bookmarks.plist was denied.")},
        {"history refused", safari, {}, FakeFailure{refused}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowsers fake;
        const QString id = c.source.id();
        (c.source.kind == Source::Kind::safari ? fake.safariProfiles : fake.chromiumProfiles) = {c.source};
        fake.sources[id].bookmarksFailure = c.bookmarks;
        fake.sources[id].historyFailure = c.history;
        fake.sources[c.source.kind == Source::Kind::safari ? QStringLiteral("safari-cache") : id].faviconsFailure =
            c.favicons;

        const Library::Snapshot snapshot = readAll(fake, pool);

        // With {broken, 1} the first attempt fails and the retry succeeds, so no entry may be left
        // over from the first.
        EXPECT_EQ(snapshot.bookmarkProblems.contains(id), !c.problem.isEmpty());
        EXPECT_EQ(snapshot.bookmarkProblems.value(id), c.problem);
    }
}

// The folder to make readable is that of the file refused first, wherever Safari keeps it.
TEST_F(LibraryReadAll, TheRefusedFolderIsThatOfTheFirstRefusedFile)
{
    struct Case {
        std::optional<FakeFailure> bookmarks, history;
        // The parent folder of the refused file, so /home/a/Safari/History.db gives
        // /home/a/Safari; empty when nothing was refused.
        QString folder;
    };
    const FakeFailure containerMarks{ReadError::noAccess(QStringLiteral("/home/a/Containers/Safari/Bookmarks.plist"))};
    const FakeFailure history{ReadError::noAccess(QStringLiteral("/home/a/Safari/History.db"))};
    // With both files refused the history's folder is expected, because Safari's history comes
    // before its bookmarks. With the bookmarks refused alone, it is their container folder.
    const Case cases[] = {
        {containerMarks, {}, QStringLiteral("/home/a/Containers/Safari")},
        {containerMarks, history, QStringLiteral("/home/a/Safari")},
        {{}, {}, QString()},
    };
    for (const Case& c : cases) {
        FakeBrowsers fake;
        const Source safari = Source::safari();
        fake.safariProfiles = {safari};
        fake.sources[safari.id()].bookmarksFailure = c.bookmarks;
        fake.sources[safari.id()].historyFailure = c.history;
        const Library::Snapshot snapshot = readAll(fake, pool);
        EXPECT_EQ(snapshot.safariBlocked, !c.folder.isEmpty());
        EXPECT_EQ(snapshot.safariRefusedFolder, c.folder);
        // Naming one folder does not hide the other refusal: two refused files still give two
        // problems.
        EXPECT_EQ(snapshot.problems.value(safari.id()).size(),
                  int(c.bookmarks.has_value()) + int(c.history.has_value()));
    }
}

TEST_F(LibraryReadAll, MissingFilesOfAChromiumSourceGiveEmptyEntriesWithoutProblems)
{
    const Source chrome = chromeSource(QStringLiteral("Default"));
    // The profile is listed but given no data of any kind.
    fake.chromiumProfiles = {chrome};

    const Library::Snapshot snapshot = readAll(fake, pool);

    // The entries must exist although they are empty, so contains is checked before value(), which
    // gives the same empty result for a missing key.
    ASSERT_TRUE(snapshot.bookmarkTrees.contains(chrome.id()));
    ASSERT_TRUE(snapshot.sourceFavicons.contains(chrome.id()));
    EXPECT_TRUE(snapshot.bookmarkTrees.value(chrome.id()).isEmpty());
    EXPECT_TRUE(snapshot.sourceFavicons.value(chrome.id()).isEmpty());
    EXPECT_TRUE(snapshot.problems.isEmpty());
    // A missing file is no failure, so nothing is retried and history is queried once.
    EXPECT_TRUE(fake.pauses().isEmpty());
    ASSERT_EQ(fake.queries().size(), 1);
    // A whole read asks for history without words or a site, limited to 1000 rows.
    EXPECT_TRUE(fake.queries().first().words.isEmpty());
    EXPECT_FALSE(fake.queries().first().site.has_value());
    EXPECT_EQ(fake.queries().first().limit, 1000);
}

TEST_F(LibraryReadAll, SafariProfilesHaveNoFaviconsOfTheirOwn)
{
    const Source personal = Source::safari();
    const Source work = safariProfile(QStringLiteral("AAAA-1111"), QStringLiteral("Work"));
    fake.safariProfiles = {personal, work};
    fake.sources[QStringLiteral("safari-cache")].favicons = {{QStringLiteral("a.example"), icon(QStringLiteral("a"))}};
    Library::Snapshot previous;
    previous.sources = previous.browserProfiles = {personal, work};
    // The icons of the shared cache go to the main Safari profile alone. This further profile
    // should end with an empty entry, and even the icons an earlier snapshot held for it are
    // dropped, not kept.
    previous.sourceFavicons[work.id()] = {{QStringLiteral("old.example"), icon(QStringLiteral("old"))}};

    const Library::Snapshot snapshot = readAll(fake, pool, {}, {}, previous);

    EXPECT_EQ(snapshot.sourceFavicons.value(personal.id()).keys(), QStringList{QStringLiteral("a.example")});
    ASSERT_TRUE(snapshot.sourceFavicons.contains(work.id()));
    EXPECT_TRUE(snapshot.sourceFavicons.value(work.id()).isEmpty());
    EXPECT_EQ(fake.calls(QStringLiteral("favicons"), QStringLiteral("safari-cache")), 1);
    EXPECT_EQ(snapshot.favicons.keys(), QStringList{QStringLiteral("a.example")});
}

// A source waiting for its retry must not hold the only worker: the other source is read meanwhile.
TEST_F(LibraryReadAll, ARetryPauseLetsOtherSourcesBeRead)
{
    // With a single worker, the other source can be read during the pause only if the waiting
    // source gives that worker up.
    pool.setMaxThreadCount(1);
    const Source failing = chromeSource(QStringLiteral("Default"));
    const Source other = chromeSource(QStringLiteral("Profile 1"));
    fake.chromiumProfiles = {failing, other};
    fake.sources[failing.id()].historyFailure =
        FakeFailure{ReadError::unreadable(QStringLiteral("/h"), QStringLiteral("x")), 1};
    fake.sources[other.id()].delay = 50ms;
    auto otherReadDuringPause = std::make_shared<std::atomic<bool>>(false);
    // Stands in for the wait: it polls until the other source's icons have been asked for, then
    // sets the flag. If the pause kept the worker, that call would not come and the loop would end
    // after five seconds with the flag still false. The flag is held by shared_ptr, so it stays
    // valid for as long as the action is stored.
    fake.pauseAction = [&fake = fake, other, otherReadDuringPause](std::chrono::milliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fake.calls(QStringLiteral("favicons"), other.id()) > 0) {
                *otherReadDuringPause = true;
                return;
            }
            QThread::msleep(2);
        }
    };

    const Library::Snapshot snapshot = readAll(fake, pool);

    EXPECT_TRUE(*otherReadDuringPause);
    // The failure was set for one attempt, so the retry after the pause leaves no problem behind.
    EXPECT_TRUE(snapshot.problems.isEmpty());
}

} // namespace
