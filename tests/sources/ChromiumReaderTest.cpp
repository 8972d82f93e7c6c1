/*
 * Checks the reading of Chromium profiles, bookmarks and history from files written into a
 * temporary home, and of history from stored sample databases too. A test builds its TempHome
 * first, writes Local State, Bookmarks or History below it, then calls ChromiumReader, whose
 * folders follow that home. The results are compared by id, which is made of browser, profile
 * folder and the row's or node's own id. A missing file must give an empty result, while a damaged
 * or refused one must throw a ReadError that names its path.
 */
#include "ChromiumFixture.h"
#include "Ids.h"
#include "ManyWords.h"
#include "ReadFailure.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "sources/ChromiumReader.h"
#include "sources/ReadError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ChromiumFixture;

namespace {

constexpr auto chrome = Source::Kind::chrome;
constexpr auto edge = Source::Kind::edge;

// Needed beside QStringLiteral because that takes only literals, while the case tables hold
// pointers; reading as UTF-8 keeps umlauts and accents intact.
QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

// The text carries no zone and is parsed as local time. setTimeZone then keeps the clock reading
// and only changes the zone, so the result is the same on a machine in any zone.
QDateTime utc(const char* isoText)
{
    QDateTime date = QDateTime::fromString(qs(isoText), Qt::ISODateWithMs);
    date.setTimeZone(QTimeZone::utc());
    return date;
}

// ---- profiles

TEST(ChromiumProfiles, MissingOrMalformedLocalStateGivesNoProfiles)
{
    // Cut off, not JSON, or JSON of the wrong shape at each level: the root, "profile" and
    // "info_cache". None of them may throw.
    const char* contents[] = {
        nullptr, // no file at all
        "",
        "{\"profile\": {\"info_cache\": {\"Default\": {\"name\": \"A\"}",
        "not json",
        "[{\"profile\": {}}]",
        "{\"profile\": 5}",
        "{\"other\": {}}",
        "{\"profile\": {\"info_cache\": [\"Default\"]}}",
        "{\"profile\": {\"info_cache\": \"Default\"}}",
    };
    for (const char* content : contents) {
        // A new home for each content, so that no Local State is left over from the case before.
        TempHome home;
        // The profile's folder exists, so an empty result can come only from Local State.
        QDir().mkpath(dataFolder(chrome) + QStringLiteral("/Default"));
        if (content)
            writeFile(dataFolder(chrome) + QStringLiteral("/Local State"), QByteArray(content));
        EXPECT_TRUE(ChromiumReader::profiles().isEmpty()) << (content ? content : "(no file)");
    }
}

TEST(ChromiumProfiles, DefaultFirstThenNaturalOrderOfFolderNames)
{
    TempHome home;
    // Display names run against the folder order, so a sort by name would show.
    writeLocalState(chrome, QJsonObject{{QStringLiteral("Profile 10"), profileEntry(QStringLiteral("A"))},
                                        {QStringLiteral("profile 3"), profileEntry(QStringLiteral("B"))},
                                        {QStringLiteral("Default"), profileEntry(QStringLiteral("Z"))},
                                        {QStringLiteral("Profile 2"), profileEntry(QStringLiteral("C"))},
                                        {QStringLiteral("Guest Profile"), profileEntry(QStringLiteral("D"))}});
    writeLocalState(edge, QJsonObject{{QStringLiteral("Profile 1"), profileEntry(QStringLiteral("Work"))},
                                      {QStringLiteral("Default"), profileEntry(QStringLiteral("Home"))}});

    // Numbers within names compare by value and letters without regard to case, so "Profile 2",
    // "profile 3" and "Profile 10" follow in that order, where a plain text sort would put 10
    // before 2. All of Chrome's profiles come before Edge's.
    const QList<Source> sources = ChromiumReader::profiles();
    EXPECT_EQ(idsOf(sources),
              (QStringList{qs("chrome/Default"), qs("chrome/Guest Profile"), qs("chrome/Profile 2"),
                           qs("chrome/profile 3"), qs("chrome/Profile 10"), qs("edge/Default"), qs("edge/Profile 1")}));
    // Ends the test here if the count is off, because the lines below index up to 6.
    ASSERT_EQ(sources.size(), 7);
    EXPECT_EQ(sources[0], source(chrome, qs("Default"), qs("Z")));
    EXPECT_EQ(sources[6], source(edge, qs("Profile 1"), qs("Work")));
}

TEST(ChromiumProfiles, EntriesWithoutFolderOrNameOrPlainFolderName)
{
    TempHome home;
    // "Profile 2" has no folder; ".." and "." name folders that exist, but outside or the data folder itself.
    writeLocalState(chrome,
                    QJsonObject{{QStringLiteral("Default"), QJsonObject{{QStringLiteral("name"), 7}}},
                                {QStringLiteral("Profile 1"), QStringLiteral("not an object")},
                                {QStringLiteral("Profile 2"), profileEntry(QStringLiteral("Kept"))},
                                {QStringLiteral(".."), profileEntry(QStringLiteral("Up"))},
                                {QStringLiteral("."), profileEntry(QStringLiteral("Here"))}},
                    false);
    // Only these two folders are made by hand, which leaves "Profile 2" listed in Local State but
    // absent from disk.
    QDir().mkpath(dataFolder(chrome) + QStringLiteral("/Default"));
    QDir().mkpath(dataFolder(chrome) + QStringLiteral("/Profile 1"));

    // An entry with a name that is no text, or one that is no object, still gives a profile, named
    // after its folder. The entry without a folder and the two dot names give none.
    const QList<Source> sources = ChromiumReader::profiles();
    EXPECT_EQ(sources, (QList<Source>{source(chrome, qs("Default"), qs("Default")),
                                      source(chrome, qs("Profile 1"), qs("Profile 1"))}));
}

TEST(ChromiumProfiles, EdgePersonalName)
{
    // "Personal" replaces the stored name only for Edge, with a default-name flag that is a true
    // boolean and an account type that is the number 1. JSON has one kind of number, so 1 and 1.0
    // are equal, but the texts "true" and "1" do not count, nor does the number 1 as the flag.
    struct Case {
        Source::Kind kind;
        QJsonValue usingDefaultName;
        QJsonValue accountType;
        const char* expected;
    } cases[] = {
        {edge, true, 1, "Personal"},
        {edge, true, 1.0, "Personal"},
        {chrome, true, 1, "Profile Name"},
        {edge, false, 1, "Profile Name"},
        {edge, true, 2, "Profile Name"},
        {edge, QStringLiteral("true"), 1, "Profile Name"},
        {edge, true, QStringLiteral("1"), "Profile Name"},
        {edge, 1, 1, "Profile Name"},
        {edge, QJsonValue::Undefined, 1, "Profile Name"},
    };
    for (const Case& c : cases) {
        TempHome home;
        QJsonObject entry = profileEntry(QStringLiteral("Profile Name"));
        // An undefined value stands for a key that is absent from the entry.
        if (!c.usingDefaultName.isUndefined())
            entry.insert(QStringLiteral("is_using_default_name"), c.usingDefaultName);
        entry.insert(QStringLiteral("edge_account_type"), c.accountType);
        writeLocalState(c.kind, QJsonObject{{QStringLiteral("Default"), entry}});
        const QList<Source> sources = ChromiumReader::profiles();
        ASSERT_EQ(sources.size(), 1);
        EXPECT_EQ(sources[0].name, qs(c.expected))
            << QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST(ChromiumReaderFolders, FollowTheHomeFolder)
{
    TempHome home;
    EXPECT_EQ(ChromiumReader::folders().value(chrome), home.path() + QStringLiteral("/.config/google-chrome"));
    EXPECT_EQ(ChromiumReader::folders().value(edge), home.path() + QStringLiteral("/.config/microsoft-edge"));
    EXPECT_FALSE(ChromiumReader::folders().contains(Source::Kind::safari));
    EXPECT_EQ(ChromiumReader::folder(source(edge, qs("Profile 3"))),
              home.path() + QStringLiteral("/.config/microsoft-edge/Profile 3"));
    // A second home while the first still exists: the folders must follow at once, so they cannot
    // be remembered from the first call.
    TempHome other;
    EXPECT_EQ(ChromiumReader::folders().value(chrome), other.path() + QStringLiteral("/.config/google-chrome"));
}

// ---- bookmarks

TEST(ChromiumBookmarks, RootsNodesTitlesAndDates)
{
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    // From here on come the odd nodes: one without a type, one of an unknown type, a folder with a
    // child that is no object, and a link whose name is a number.
    QJsonObject noType = link(qs("9"), qs("No type"), qs("https://x.example/"));
    noType.remove(QStringLiteral("type"));
    QJsonObject otherType = link(qs("10"), qs("Separator"), qs("https://y.example/"));
    otherType.insert(QStringLiteral("type"), QStringLiteral("separator"));
    // One bad child spoils the whole list: the folder is kept, but its valid link is not shown
    // either, as the empty children further down confirm.
    QJsonObject badChildren = folder(qs("11"), qs("Bad"), {});
    badChildren.insert(QStringLiteral("children"), QJsonArray{link(qs("12"), qs("L"), qs("https://z.example/")), 5});
    QJsonObject oddName = link(qs("13"), qs(""), qs("https://odd.example/"));
    oddName.insert(QStringLiteral("name"), 42);

    writeBookmarks(profile,
                   QJsonObject{{QStringLiteral("bookmark_bar"),
                                folder(qs("1"), qs("Bookmarks bar"),
                                       {link(qs("2"), qs("Example"), qs("https://example.com/"), qs("13300000000000000")),
                                        link(qs("3"), qs(""), qs("https://untitled.example/"), qs("0")),
                                        folder(qs("4"), qs(""), {link(qs("5"), qs("Deep"), qs("https://deep.example/"))}),
                                        noType, otherType, badChildren, oddName})},
                               {QStringLiteral("other"), folder(qs("6"), qs("Other bookmarks"),
                                                                {link(qs("7"), qs("Other"), qs("https://other.example/"))})},
                               {QStringLiteral("synced"), folder(qs("8"), qs("Mobile bookmarks"), {folder(qs("14"), qs("E"), {})})}});

    const QList<BookmarkNode> roots = ChromiumReader::bookmarks(profile);
    ASSERT_EQ(roots.size(), 2); // the synced root holds only an empty folder
    const BookmarkNode& bar = roots[0];
    EXPECT_EQ(bar.id, qs("chrome/Default/1"));
    EXPECT_EQ(bar.title, qs("Bookmarks bar"));
    // The mark comes from the root's key "bookmark_bar" and not from its title; the "other" root
    // does not have it.
    EXPECT_TRUE(bar.isBar);
    EXPECT_FALSE(bar.url.has_value());
    EXPECT_FALSE(roots[1].isBar);
    EXPECT_EQ(roots[1].id, qs("chrome/Default/6"));

    ASSERT_TRUE(bar.children.has_value());
    const QList<BookmarkNode>& children = *bar.children;
    // Seven nodes were written and two are dropped, so the later ones move up: index 3 is the
    // folder with the bad child and index 4 the link with the numeric name.
    ASSERT_EQ(children.size(), 5); // the typeless node and the separator are dropped

    // Fields not set here keep their defaults, and the comparison of the whole node checks those
    // too.
    BookmarkNode expected;
    expected.id = qs("chrome/Default/2");
    expected.title = qs("Example");
    expected.url = qs("https://example.com/");
    expected.dateAdded = utc("2022-06-18T04:26:40");
    expected.source = profile;
    EXPECT_EQ(children[0], expected);

    // A link without a title shows its URL instead, and a date of "0" means that none is known.
    EXPECT_EQ(children[1].title, qs("https://untitled.example/"));
    EXPECT_FALSE(children[1].dateAdded.has_value());
    EXPECT_EQ(children[2].title, qs("")); // a folder keeps its empty name
    ASSERT_TRUE(children[2].children.has_value());
    EXPECT_EQ(children[2].children->size(), 1);
    EXPECT_EQ(children[3].id, qs("chrome/Default/11"));
    ASSERT_TRUE(children[3].children.has_value());
    EXPECT_TRUE(children[3].children->isEmpty());
    // A name that is not text counts as no name, so the URL takes its place here as well.
    EXPECT_EQ(children[4].title, qs("https://odd.example/"));
}

// The date is a decimal text of microseconds since the start of 1601. It has to be a positive
// whole number that fits into 64 bits; zero, a negative number, a leading blank, a fraction or a
// JSON number gives no date, while a leading plus sign is accepted.
TEST(ChromiumBookmarks, DateAddedText)
{
    // Worked example: 13300000000000000 microseconds are 13,300,000,000 seconds; less the
    // 11,644,473,600 seconds from 1601 to 1970, that leaves 1,655,526,400, which is 2022-06-18
    // 04:26:40 UTC. Parts of a millisecond are rounded down, also before 1970: 11644473599999999
    // is one microsecond short of 1970 and must give .999 of the last second of 1969, where
    // cutting towards zero would give 1970 itself.
    struct Case {
        QJsonValue dateAdded;
        std::optional<QDateTime> expected;
    } cases[] = {
        {QStringLiteral("13300000000000000"), utc("2022-06-18T04:26:40")},
        {QStringLiteral("+13300000000000000"), utc("2022-06-18T04:26:40")},
        // Kept within its second, not rounded up into the next one.
        {QStringLiteral("13300000000999600"), utc("2022-06-18T04:26:40.999")},
        {QStringLiteral("11644473599999999"), utc("1969-12-31T23:59:59.999")},
        {QStringLiteral("1"), utc("1601-01-01T00:00:00.000")},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("-5"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral(" 13300000000000000"), std::nullopt},
        {QStringLiteral("13300000000000000.5"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {13300000000000000.0, std::nullopt}, // a number, not text
    };
    for (const Case& c : cases) {
        TempHome home;
        const Source profile = source(chrome, qs("Default"));
        // The link gets its date inserted directly, so that values which are not text can be tried
        // as well.
        QJsonObject bookmark = link(qs("2"), qs("B"), qs("https://b.example/"));
        bookmark.insert(QStringLiteral("date_added"), c.dateAdded);
        writeBookmarks(profile, QJsonObject{{QStringLiteral("other"), folder(qs("1"), qs("O"), {bookmark})}});
        const QList<BookmarkNode> roots = ChromiumReader::bookmarks(profile);
        ASSERT_EQ(roots.size(), 1);
        EXPECT_EQ(roots[0].children->at(0).dateAdded, c.expected)
            << QJsonDocument(QJsonArray{c.dateAdded}).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST(ChromiumBookmarks, NodeWithoutIdGetsAFreshOne)
{
    TempHome home;
    const Source profile = source(edge, qs("Profile 1"));
    QJsonObject bookmark = link(qs(""), qs("B"), qs("https://b.example/"));
    // Takes the key away altogether, so the node has no id rather than an empty one.
    bookmark.remove(QStringLiteral("id"));
    writeBookmarks(profile, QJsonObject{{QStringLiteral("other"), folder(qs("1"), qs("O"), {bookmark})}});
    // The same file is read twice on purpose: the made-up id differs from one read to the next, so
    // it cannot be used to find a node again later.
    const QString first = ChromiumReader::bookmarks(profile).at(0).children->at(0).id;
    const QString second = ChromiumReader::bookmarks(profile).at(0).children->at(0).id;
    EXPECT_TRUE(first.startsWith(qs("edge/Profile 1/"))) << first.toStdString();
    // 36 characters are the length of a UUID without braces: 32 hex digits and four hyphens.
    EXPECT_EQ(first.size(), qs("edge/Profile 1/").size() + 36);
    EXPECT_NE(first, second);
}

// The line runs between text that is not JSON, which throws, and valid JSON of an unexpected
// shape, which gives no bookmarks. An empty file belongs to the first kind, unlike a missing one.
TEST(ChromiumBookmarks, MalformedFilesThrowOrGiveNothing)
{
    struct Case {
        const char* content;
        bool throws;
    } cases[] = {
        {"", true},
        {"{\"roots\": {\"other\": {\"type\": \"folder\", \"children\": [", true},
        {"not json at all", true},
        {"[]", false},
        {"{\"roots\": []}", false},
        {"{\"roots\": {\"bookmark_bar\": [], \"other\": \"x\", \"synced\": 3}}", false},
        {"{\"roots\": {\"other\": {\"type\": \"folder\", \"children\": {}}}}", false},
    };
    for (const Case& c : cases) {
        TempHome home;
        const Source profile = source(chrome, qs("Default"));
        const QString path = profileFolder(profile) + QStringLiteral("/Bookmarks");
        writeFile(path, QByteArray(c.content));
        if (c.throws) {
            // readErrorOf runs the call and hands back the ReadError it threw, so that its parts
            // can be checked one by one.
            const ReadError error = readErrorOf([&] { ChromiumReader::bookmarks(profile); });
            EXPECT_EQ(error.which(), ReadError::Case::unreadable) << c.content;
            EXPECT_EQ(error.path(), path);
            EXPECT_FALSE(error.reason().isEmpty());
        } else {
            EXPECT_TRUE(ChromiumReader::bookmarks(profile).isEmpty()) << c.content;
        }
    }
}

TEST(ChromiumReader, MissingFilesGiveEmptyResults)
{
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    EXPECT_TRUE(ChromiumReader::bookmarks(profile).isEmpty());
    EXPECT_TRUE(ChromiumReader::history(profile, HistoryQuery::recent()).isEmpty());
    // The first round ran without a profile folder; the second has the folder but no files in it.
    // Both have to look the same to the caller.
    profileFolder(profile);
    EXPECT_TRUE(ChromiumReader::bookmarks(profile).isEmpty());
    EXPECT_TRUE(ChromiumReader::history(profile, HistoryQuery::recent()).isEmpty());
}

TEST(ChromiumReader, UnreadableProfileFolderIsNoAccess)
{
    // Permissions do not hold root back, so the read would succeed and the test would fail for no
    // good reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads folders of mode 000";
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    // Both files are written before the folder is locked, so what follows is a refusal and cannot
    // be taken for missing files, which would give an empty result.
    writeBookmarks(profile, QJsonObject{{QStringLiteral("other"),
                                         folder(qs("1"), qs("O"), {link(qs("2"), qs("B"), qs("https://b.example/"))})}});
    writeHistory(profile, {{1, qs("https://a.example/"), qs("A"), chromiumTime(1000), 1, 0}});
    // Declared after the home, so it is destroyed before it.
    const LockedFolder locked(profileFolder(profile));

    const ReadError bookmarks = readErrorOf([&] { ChromiumReader::bookmarks(profile); });
    EXPECT_EQ(bookmarks.which(), ReadError::Case::noAccess);
    EXPECT_EQ(bookmarks.path(), ChromiumReader::folder(profile) + QStringLiteral("/Bookmarks"));
    const ReadError history = readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); });
    EXPECT_EQ(history.which(), ReadError::Case::noAccess);
    EXPECT_EQ(history.path(), ChromiumReader::folder(profile) + QStringLiteral("/History"));
}

// ---- history

TEST(ChromiumHistory, RowsBecomeItems)
{
    TempHome home;
    const Source profile = source(edge, qs("Profile 1"), qs("Work"));
    // The helper takes Unix milliseconds and gives Chromium's microseconds, so adding 5 moves a
    // row by 5 microseconds and taking off 1'000'000 moves it by one second.
    const qint64 t1 = chromiumTime(1'700'000'000'123);
    // Each row is id, URL, title, time of the last visit, visit count and hidden. Rows 2 and 7 go
    // because any hidden value other than 0 hides them; rows 3 and 4 go because a time of zero or
    // below means never visited.
    writeHistory(profile, {
                              {1, qs("https://www.Example.com/a"), qs("Example A"), t1, 3, 0},
                              {2, qs("https://hidden.example/"), qs("Hidden"), t1 + 5, 9, 1},
                              {3, qs("https://never.example/"), qs("Never"), 0, 9, 0},
                              {4, qs("https://negative.example/"), qs("Negative"), -7, 9, 0},
                              {5, qs("https://untitled.example/"), std::nullopt, t1 - 1'000'000, 1, 0},
                              {6, std::nullopt, qs("No URL"), t1 - 2'000'000, 2, 0},
                              {7, qs("https://odd.example/"), qs("Odd hidden"), t1 - 3'000'000, 1, 2},
                          });
    const QList<HistoryItem> items = ChromiumReader::history(profile, HistoryQuery::recent());
    const QDateTime visit = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, QTimeZone::utc());
    // The three rows left come newest first. A NULL title or URL is read as empty text and does
    // not cost the row its place.
    EXPECT_EQ(items, (QList<HistoryItem>{
                         HistoryItem(qs("edge/Profile 1/1"), qs("Example A"), qs("https://www.Example.com/a"), visit, 3,
                                     profile),
                         HistoryItem(qs("edge/Profile 1/5"), qs(""), qs("https://untitled.example/"),
                                     visit.addSecs(-1), 1, profile),
                         HistoryItem(qs("edge/Profile 1/6"), qs("No URL"), qs(""), visit.addSecs(-2), 2, profile),
                     }));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].site, qs("example.com"));
    // The stored title was NULL; the item itself puts the URL in its place.
    EXPECT_EQ(items[1].title, qs("https://untitled.example/"));
}

TEST(ChromiumHistory, OrderLimitAndSkippedRows)
{
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    const qint64 t = chromiumTime(1'600'000'000'000);
    writeHistory(profile, {
                              {1, qs("https://a.example/"), qs("A"), t + 1, 5, 0},
                              {2, qs("https://b.example/"), qs("B"), t + 3, 5, 0},
                              {3, qs("https://c.example/"), qs("C"), t + 2, 1, 0},
                              {4, qs("https://never.example/"), qs("Never"), 0, 50, 0},
                          });
    // How the limit works by visits: with a limit of 2, row 4 with its 50 visits and row 2 with 5
    // are taken, then row 4 is dropped as never visited, which leaves one item. A limit of 0 means
    // nothing, not everything.
    struct Case {
        HistoryQuery::Order order;
        int limit;
        QStringList ids;
    } cases[] = {
        {HistoryQuery::Order::latest, 1000, {qs("chrome/Default/2"), qs("chrome/Default/3"), qs("chrome/Default/1")}},
        {HistoryQuery::Order::latest, 2, {qs("chrome/Default/2"), qs("chrome/Default/3")}},
        // Visit count first, ties by the latest visit; the never-visited row still takes a place of the limit.
        {HistoryQuery::Order::mostVisited, 1000, {qs("chrome/Default/2"), qs("chrome/Default/1"), qs("chrome/Default/3")}},
        {HistoryQuery::Order::mostVisited, 2, {qs("chrome/Default/2")}},
        {HistoryQuery::Order::mostVisited, 0, {}},
    };
    for (const Case& c : cases) {
        // Empty text and no site set no condition, so order and limit alone decide the result.
        HistoryQuery query = HistoryQuery::matching(QString(), std::nullopt, c.order);
        query.limit = c.limit;
        EXPECT_EQ(idsOf(ChromiumReader::history(profile, query)), c.ids) << c.limit;
    }
}

TEST(ChromiumHistory, WordsAndSite)
{
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    const qint64 t = chromiumTime(1'600'000'000'000);
    writeHistory(profile, {
                              {1, qs("https://www.shop.example/cart"), qs("Your Basket"), t + 1, 1, 0},
                              {2, qs("https://shop.example:8080/basket"), qs("Checkout"), t + 2, 1, 0},
                              {3, qs("https://notshop.example/basket"), qs("Basket"), t + 3, 1, 0},
                              {4, qs("https://shop.example/"), std::nullopt, t + 4, 1, 0},
                              {5, qs("https://other.example/100%_done"), qs("Basket"), t + 5, 1, 0},
                              {6, qs("https://umlaut.example/"), qs("ÄÖÜ im CAFÉ"), t + 6, 1, 0},
                          });
    // A word may stand in the title or in the URL: "BASKET" finds row 2 by its URL alone. With the
    // site "shop.example" row 3 falls away, because "notshop.example" is another host. "%" and "_"
    // are taken literally, so "100%_" finds only row 5, and "öü" shows that a word may match in
    // the middle of another.
    struct Case {
        const char* text;
        std::optional<QString> site;
        QStringList ids;
    } cases[] = {
        {"BASKET", std::nullopt, {qs("chrome/Default/5"), qs("chrome/Default/3"), qs("chrome/Default/2"), qs("chrome/Default/1")}},
        {"basket", qs("shop.example"), {qs("chrome/Default/2"), qs("chrome/Default/1")}},
        {"", qs("shop.example"), {qs("chrome/Default/4"), qs("chrome/Default/2"), qs("chrome/Default/1")}},
        {"100%_", std::nullopt, {qs("chrome/Default/5")}},
        // A page without a title is still found by its URL.
        {"https://shop.example/", std::nullopt, {qs("chrome/Default/4")}},
        {"your basket", std::nullopt, {qs("chrome/Default/1")}},
        // Case is folded beyond ASCII: the words find the capitals of any script.
        {"ÄÖÜ", std::nullopt, {qs("chrome/Default/6")}},
        {"café", std::nullopt, {qs("chrome/Default/6")}},
        {"öü", std::nullopt, {qs("chrome/Default/6")}},
        {"cafe", std::nullopt, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(ChromiumReader::history(profile, HistoryQuery::matching(qs(c.text), c.site))), c.ids) << c.text;
}

TEST(ChromiumHistory, EveryWordOfAManyWordSearchMustOccur)
{
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    const qint64 t = chromiumTime(1'600'000'000'000);
    // One title holds all the words and the other lacks a single one, so a search that leaves out
    // any part of the words would let row 2 through.
    const ManyWords::Titles titles = ManyWords::titles();
    writeHistory(profile, {
                              {1, qs("https://many.example/every"), titles.every, t + 1, 1, 0},
                              {2, qs("https://many.example/most"), titles.allButOne, t + 2, 1, 0},
                              {3, qs("https://many.example/none"), qs("Nothing"), t + 3, 1, 0},
                          });
    // The checks are shared: they get the reader as a function from query to ids, then the id of
    // the row with every word and the id of the one that lacks a word.
    ManyWords::expectSearches([&](const HistoryQuery& query) { return idsOf(ChromiumReader::history(profile, query)); },
                              qs("chrome/Default/1"), qs("chrome/Default/2"));
}

TEST(ChromiumHistory, BrokenDatabasesThrow)
{
    // Each case puts something unusable where the database should be. The failures come at
    // different moments: some files cannot be opened as a database, others open well and fail only
    // when the statement asks for a table or column that is not there. SQLite takes a file of zero
    // bytes for an empty database, so that case is of the second kind.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"not a database", [](const QString& path) { writeFile(path, QByteArray(4096, 'x')); }},
        {"empty file is a database without tables", [](const QString& path) { writeFile(path, {}); }},
        {"no urls table",
         [](const QString& path) { TestDatabase(path).exec(QStringLiteral("CREATE TABLE visits(id INTEGER)")); },
        },
        {"urls without hidden",
         [](const QString& path) {
             // Has all the columns the other tests fill except "hidden", so the table is found but
             // the statement still fails.
             TestDatabase(path).exec(QStringLiteral("CREATE TABLE urls(id INTEGER PRIMARY KEY, url, title, "
                                                    "visit_count, last_visit_time)"));
         },
        },
        {"a folder", [](const QString& path) { QDir().mkpath(path); }},
    };
    for (const Case& c : cases) {
        TempHome home;
        const Source profile = source(chrome, qs("Default"));
        const QString path = profileFolder(profile) + QStringLiteral("/History");
        c.make(path);
        const ReadError error = readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); });
        // Damage must not be reported as refused access, which would send the user to change
        // permissions for nothing.
        EXPECT_EQ(error.which(), ReadError::Case::unreadable) << c.name;
        // A failed statement names the database too, not "query".
        EXPECT_EQ(error.path(), path) << c.name;
    }
}

TEST(ChromiumHistory, DatabaseHeldByAnotherConnectionIsReadFromItsCopy)
{
    // The two modes keep new data in different places: with DELETE a commit is written into the
    // main file, with WAL it goes to the file beside it first. A copy without that second file
    // would miss row 2.
    for (const char* journalMode : {"DELETE", "WAL"}) {
        TempHome home;
        const Source profile = source(chrome, qs("Default"));
        const qint64 t = chromiumTime(1'600'000'000'000);
        const QString path = writeHistory(profile, {{1, qs("https://a.example/"), qs("A"), t, 1, 0}});

        // Stays open until the end of the pass, as a running browser would keep it.
        TestDatabase browser(path);
        browser.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(qs(journalMode)));
        // Committed while the browser keeps the database open (in WAL mode it lives in the -wal file).
        browser.exec(QStringLiteral("INSERT INTO urls (id, url, title, visit_count, last_visit_time, hidden) "
                                    "VALUES (2, 'https://b.example/', 'B', 1, %1, 0)")
                         .arg(t + 1));
        // Takes the write lock and leaves a changed title and a third row uncommitted while the
        // reader works.
        browser.exec(QStringLiteral("BEGIN EXCLUSIVE; UPDATE urls SET title = 'uncommitted'; "
                                    "INSERT INTO urls (id, url, title, visit_count, last_visit_time, hidden) "
                                    "VALUES (3, 'https://c.example/', 'C', 1, %1, 0)")
                         .arg(t + 2));
        const QFileInfo before(path);

        const QList<HistoryItem> items = ChromiumReader::history(profile, HistoryQuery::recent());
        // Row 2, committed but perhaps only in the "-wal" file, has to be there; row 3 was never
        // committed and must be missing.
        EXPECT_EQ(idsOf(items), (QStringList{qs("chrome/Default/2"), qs("chrome/Default/1")})) << journalMode;
        for (const HistoryItem& item : items)
            EXPECT_NE(item.title, qs("uncommitted")) << journalMode;

        const QFileInfo after(path);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
        // Ends the open transaction before the connection closes and the home goes away.
        browser.exec(QStringLiteral("ROLLBACK"));
    }
}

// ---- real files

QString installRealHistory(const char* name, const Source& profile)
{
    const QString target = profileFolder(profile) + QStringLiteral("/History");
    // QFile::copy does not overwrite, so a file already at the target would make it fail.
    QFile::remove(target);
    // The reader gets a copy, so the sample file stays as it is. PELLORY_TEST_DATA is a macro for
    // a string literal, joined with the rest of the path by the compiler.
    EXPECT_TRUE(QFile::copy(QStringLiteral(PELLORY_TEST_DATA "/chromium/") + qs(name) + QStringLiteral("/History"), target));
    return target;
}

TEST(ChromiumHistoryRealFiles, RecentAndMostVisited)
{
    // A latest id of -1 with null texts means that the newest row of that file is not checked,
    // only the order of its rows and the most visited one.
    struct Case {
        const char* file;
        qsizetype visibleRows;
        qint64 latestID;
        const char* latestTitle;
        const char* latestVisit;
        qint64 mostVisitedID;
        const char* mostVisitedTitle; // an empty stored title shows the URL
        qint64 mostVisitedCount;
        const char* mostVisitedVisit;
    } cases[] = {
        {"plaso", 30, 55, "Download Assistant (by Google) - Chrome Web Store", "2011-05-23T08:37:27.061", 1,
         "Ubuntu Start Page", 4, "2011-04-07T12:03:11.000"},
        {"hindsight-60", 31, 31, "Stephen Colbert (@StephenAtHome) | Twitter", "2017-08-05T22:09:59.674", 23,
         "https://www.facebook.com/pg/BillGates/photos/?tab=album&album_id=10150331291841961", 7,
         "2017-08-05T22:09:19.253"},
        {"hindsight-01", 40, -1, nullptr, nullptr, 26, "Bill Gates - Photos | Facebook", 2,
         "2013-06-05T04:37:10.863"},
    };
    for (const Case& c : cases) {
        TempHome home;
        const Source profile = source(chrome, qs("Default"));
        installRealHistory(c.file, profile);

        const QList<HistoryItem> recent = ChromiumReader::history(profile, HistoryQuery::recent());
        EXPECT_EQ(recent.size(), c.visibleRows) << c.file;
        // A wrong count has been reported just above; this keeps an empty list from being indexed.
        if (c.latestTitle && !recent.isEmpty()) {
            EXPECT_EQ(recent[0].id, qs("chrome/Default/") + QString::number(c.latestID)) << c.file;
            EXPECT_EQ(recent[0].title, qs(c.latestTitle)) << c.file;
            EXPECT_EQ(recent[0].lastVisit, utc(c.latestVisit)) << c.file;
        }
        // Compares each item with the one before it; equal times are allowed.
        for (qsizetype i = 1; i < recent.size(); ++i)
            EXPECT_GE(recent[i - 1].lastVisit, recent[i].lastVisit) << c.file;

        const QList<HistoryItem> most =
            ChromiumReader::history(profile, HistoryQuery::matching(QString(), std::nullopt, HistoryQuery::Order::mostVisited));
        // Has to end the test and not just record the failure, because the first item is used
        // below.
        ASSERT_FALSE(most.isEmpty()) << c.file;
        EXPECT_EQ(most[0].id, qs("chrome/Default/") + QString::number(c.mostVisitedID)) << c.file;
        EXPECT_EQ(most[0].title, qs(c.mostVisitedTitle)) << c.file;
        EXPECT_EQ(most[0].visitCount, c.mostVisitedCount) << c.file;
        EXPECT_EQ(most[0].lastVisit, utc(c.mostVisitedVisit)) << c.file;
    }
}

TEST(ChromiumHistoryRealFiles, SearchesAndHiddenRows)
{
    TempHome home;
    const Source profile = source(chrome, qs("Default"));
    installRealHistory("plaso", profile);
    // No order is given, so the default applies; only the number of hits is checked.
    EXPECT_EQ(ChromiumReader::history(profile, HistoryQuery::matching(qs("WebStore"))).size(), 8);
    // With empty text the site is the only condition.
    EXPECT_EQ(ChromiumReader::history(profile, HistoryQuery::matching(QString(), qs("google.com"))).size(), 3);
    // Every one of the 25 untitled rows of this file is hidden, so no item falls back to its URL.
    for (const HistoryItem& item : ChromiumReader::history(profile, HistoryQuery::recent()))
        EXPECT_NE(item.title, item.url) << item.id.toStdString();
}

} // namespace
