/*
 * Pins the value types that the readers hand out: ids and labels of sources, site names made from
 * URLs, search keys of history items and bookmarks, and the wording and classification of read
 * errors. Tables of literal inputs and expected results do most of the work, and the loops print
 * the input where the compared values alone would not tell which row failed. The paths are plain
 * strings and the tests create no files, so they need no fixture and no order. Small helpers build
 * sources and bookmark nodes, filling in the fields that a case does not vary.
 */
#include "platform/AccessRefusal.h"
#include "sources/BookmarkNode.h"
#include "sources/HistoryItem.h"
#include "sources/ReadError.h"
#include "sources/Site.h"
#include "sources/Source.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The Safari bookmark choice is the one without exceptions, so two sources made here can differ
// only in profile and name.
Source chrome(const QString& profile, const QString& name)
{
    return Source{Source::Kind::chrome, profile, name, Source::SafariBookmarks::allExcept()};
}

// The id joins the raw kind and the profile with a slash. The label adds the source's name to the
// browser's after a dash, but does not repeat an equal one: Edge named "Edge" is "Edge", not "Edge
// - Edge".
TEST(Source, IdsAndLabels)
{
    struct Case {
        Source source;
        const char16_t* id;
        const char16_t* label;
    } cases[] = {
        {Source::safari(), u"safari", u"Safari"},
        {chrome(QStringLiteral("Default"), QStringLiteral("Work")), u"chrome/Default", u"Chrome - Work"},
        {Source{Source::Kind::edge, QStringLiteral("Profile 1"), QStringLiteral("Edge"), {}}, u"edge/Profile 1",
         u"Edge"},
        {Source{Source::Kind::safari, QStringLiteral("ABC"), QStringLiteral("School"), Source::SafariBookmarks::none()},
         u"safari/ABC", u"Safari - School"},
        // Without a profile the id is "safari" whatever the kind says.
        {Source{Source::Kind::chrome, std::nullopt, QStringLiteral("Personal"), {}}, u"safari", u"Chrome - Personal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.source.id(), QString::fromUtf16(c.id));
        EXPECT_EQ(c.source.label(), QString::fromUtf16(c.label));
    }
}

// An unknown value gives an empty optional, not some default kind: "Chrome" with a capital is as
// unknown as a null string.
TEST(Source, KindsFromRawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(kindFromRawValue(QStringLiteral("edge")), Source::Kind::edge);
    EXPECT_EQ(kindFromRawValue(QStringLiteral("safari")), Source::Kind::safari);
    EXPECT_EQ(kindFromRawValue(QStringLiteral("Chrome")), std::nullopt);
    EXPECT_EQ(kindFromRawValue(QString()), std::nullopt);
    EXPECT_EQ(bundleID(Source::Kind::edge), QStringLiteral("com.microsoft.edgemac"));
}

// Each variant changes one field of base, so a field left out of the comparison or of the hash
// fails on its own row. The variants are compared with base only, not with one another.
TEST(Source, EqualityAndHashCoverEveryField)
{
    // The one exception "a" matters: it lets the variant without exceptions differ from base
    // although both are of the same allExcept form.
    const Source base{Source::Kind::safari, QStringLiteral("P"), QStringLiteral("N"),
                      Source::SafariBookmarks::allExcept({QStringLiteral("a")})};
    const Source variants[] = {
        {Source::Kind::chrome, QStringLiteral("P"), QStringLiteral("N"), base.safariBookmarks},
        {Source::Kind::safari, std::nullopt, QStringLiteral("N"), base.safariBookmarks},
        {Source::Kind::safari, QString(), QStringLiteral("N"), base.safariBookmarks},
        {Source::Kind::safari, QStringLiteral("P"), QStringLiteral("M"), base.safariBookmarks},
        {Source::Kind::safari, QStringLiteral("P"), QStringLiteral("N"), Source::SafariBookmarks::allExcept()},
        {Source::Kind::safari, QStringLiteral("P"), QStringLiteral("N"), Source::SafariBookmarks::folder({})},
        {Source::Kind::safari, QStringLiteral("P"), QStringLiteral("N"), Source::SafariBookmarks::none()},
    };
    Source copy = base;
    EXPECT_EQ(copy, base);
    // Hashes are comparable only under the same seed, so both sides get 7 here and in the loop
    // below.
    EXPECT_EQ(qHash(copy, 7), qHash(base, 7));
    for (const Source& other : variants) {
        EXPECT_NE(other, base);
        EXPECT_NE(qHash(other, 7), qHash(base, 7));
    }
}

TEST(Site, Names)
{
    struct Case {
        const char16_t* url;
        std::optional<QString> site;
    } cases[] = {
        {u"HTTPS://WWW.Example.COM:8443/path?q=1", QStringLiteral("example.com")},
        {u"https://user:pw@news.example.org/", QStringLiteral("news.example.org")},
        {u"http://www.www.example.com/", QStringLiteral("www.example.com")},
        {u"http://www./", QString()},
        {u"about:blank", std::nullopt},
        {u"file:///Users/me/page.html", std::nullopt},
        {u"", std::nullopt},
        {u"not a url at all", std::nullopt},
        {u"http://exa mple.com/", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Site::name(QString::fromUtf16(c.url)), c.site) << QString::fromUtf16(c.url).toStdString();
}

// Browsers keep characters unescaped that a strict reading of the URL refuses; only the host decides.
TEST(Site, CharactersOutsideTheHostDoNotHideIt)
{
    // The site is a plain string because each row has one; an empty optional from name() would
    // compare unequal to it and fail.
    struct Case {
        const char16_t* url;
        QString site;
    } cases[] = {
        {u"https://fonts.googleapis.com/css?family=A|B", QStringLiteral("fonts.googleapis.com")},
        {u"https://www.example.com/{id}/^x", QStringLiteral("example.com")},
        {u"https://example.com/search?q=\"quoted words\"", QStringLiteral("example.com")},
        {u"https://example.com/a b", QStringLiteral("example.com")},
        {u"https://example.com/100%/%zz?p=%", QStringLiteral("example.com")},
        {u"https://Example.ORG#frag|ment", QStringLiteral("example.org")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Site::name(QString::fromUtf16(c.url)), c.site) << QString::fromUtf16(c.url).toStdString();
}

// A typed site name means what name() makes of a URL with that host, whichever form it was typed in.
TEST(Site, TypedNamesMeanTheSiteNameOfTheirHost)
{
    // The same label is expected in two spellings: decoded under .de, but in its xn-- form under
    // .example. Which one is the site name depends on the domain's ending, not on how it was
    // typed.
    struct Case {
        const char16_t* typed;
        const char16_t* site;
    } cases[] = {
        {u"m\u00FCnchen.de", u"m\u00FCnchen.de"},
        {u"xn--mnchen-3ya.de", u"m\u00FCnchen.de"},
        {u"XN--MNCHEN-3YA.DE", u"m\u00FCnchen.de"},
        {u"M\u00DCNCHEN.de", u"m\u00FCnchen.de"},
        {u"www.m\u00FCnchen.de", u"m\u00FCnchen.de"},
        {u"m\u00FCnchen.example", u"xn--mnchen-3ya.example"},
        {u"WWW.Example.COM", u"example.com"},
        // No host: taken as it is, so it finds nothing but an equal name.
        {u"a/b", u"a/b"},
        {u"example.com:80", u"example.com:80"},
        {u"", u""},
    };
    // Each expected name goes through named() a second time and must come back unchanged. So the
    // xn-- form under .example, itself a result, must not be decoded on the next round.
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(Site::named(typed), QString::fromUtf16(c.site)) << typed.toStdString();
        EXPECT_EQ(Site::named(QString::fromUtf16(c.site)), QString::fromUtf16(c.site))
            << "a site name stays itself: " << typed.toStdString();
    }
}

TEST(HistoryItem, TitleFallbackSearchKeyAndSite)
{
    // The empty title is replaced by the URL as it was written, capitals included. The search key
    // is the title, a newline and the URL in lower case, so here it holds the URL twice.
    const HistoryItem untitled(QStringLiteral("chrome/Default/5"), QString(), QStringLiteral("https://WWW.A.com/X"),
                               QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 3,
                               chrome(QStringLiteral("Default"), QStringLiteral("Chrome")));
    EXPECT_EQ(untitled.title, QStringLiteral("https://WWW.A.com/X"));
    EXPECT_EQ(untitled.searchKey, QStringLiteral("https://www.a.com/x\nhttps://www.a.com/x"));
    EXPECT_EQ(untitled.site, QStringLiteral("a.com"));

    // Without a URL the newline still ends the key, and the site is an empty string. Lowering the
    // key reaches beyond ASCII: Ü becomes ü.
    const HistoryItem noURL(QStringLiteral("safari/1"), QStringLiteral("Ünïcode Title"), QString(), {}, 0,
                            Source::safari());
    EXPECT_EQ(noURL.url, QString());
    EXPECT_EQ(noURL.site, QString());
    EXPECT_EQ(noURL.searchKey, QStringLiteral("ünïcode title\n"));
}

// The child list is std::nullopt, which is what makes the node a bookmark; an empty title or URL
// does not change that.
BookmarkNode link(const QString& id, const QString& title, const QString& url)
{
    return BookmarkNode{id, title, url, std::nullopt, Source::safari(), std::nullopt, false};
}

// A child list, even an empty one, makes the node a folder.
BookmarkNode folder(const QString& id, const QString& title, QList<BookmarkNode> children)
{
    return BookmarkNode{id, title, std::nullopt, std::nullopt, Source::safari(), std::move(children), false};
}

TEST(BookmarkNode, CountsAndFlattening)
{
    // Bar holds the link L, the folder Sub with one link, and an empty folder. Folders themselves
    // do not count, so the total is 2.
    const BookmarkNode sub =
        folder(QStringLiteral("x/2"), QStringLiteral("Sub"), {link(QStringLiteral("x/4"), {}, QStringLiteral("https://m.org/"))});
    const BookmarkNode bar = folder(QStringLiteral("x/1"), QStringLiteral("Bar"),
                                    {link(QStringLiteral("x/3"), QStringLiteral("L"), QStringLiteral("https://l.org/")),
                                     sub, folder(QStringLiteral("x/5"), QStringLiteral("Empty"), {})});
    EXPECT_EQ(link({}, {}, {}).bookmarkCount(), 1);
    EXPECT_EQ(folder({}, {}, {}).bookmarkCount(), 0);
    EXPECT_EQ(folder({}, {}, {folder({}, {}, {})}).bookmarkCount(), 0);
    EXPECT_EQ(bar.bookmarkCount(), 2);

    // Flattening keeps the order of the tree and gives each bookmark the titles of its folders
    // from the outside in, but the id of the innermost one: the link in Sub gets "Bar › Sub" and
    // x/2.
    const QList<Bookmark> flat = bar.flattened();
    ASSERT_EQ(flat.size(), 2);
    EXPECT_EQ(flat[0].title, QStringLiteral("L"));
    EXPECT_EQ(flat[0].folder, QStringLiteral("Bar"));
    EXPECT_EQ(flat[0].folderID, QStringLiteral("x/1"));
    EXPECT_EQ(flat[1].title, QString()); // an empty title stays empty in flat form
    EXPECT_EQ(flat[1].folder, QStringLiteral("Bar \u203A Sub"));
    EXPECT_EQ(flat[1].folderID, QStringLiteral("x/2"));
    // The key is title, URL and folder path in lower case, one per line; an empty title leaves its
    // line empty, hence the leading newline.
    EXPECT_EQ(flat[1].searchKey, QStringLiteral("\nhttps://m.org/\nbar \u203A sub"));
    EXPECT_EQ(flat[1].site, QStringLiteral("m.org"));

    // A link flattened on its own yields itself, with an empty folder path and no folder id.
    const QList<Bookmark> top = link(QStringLiteral("x/9"), QStringLiteral("T"), QStringLiteral("u")).flattened();
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0].folder, QString());
    EXPECT_EQ(top[0].folderID, std::nullopt);
}

TEST(BookmarkNode, EqualityAndHashReachIntoChildren)
{
    const BookmarkNode a = folder(QStringLiteral("1"), QStringLiteral("F"), {link(QStringLiteral("2"), QStringLiteral("x"), {})});
    // The copy shares its child list with a until the write to b's first child below detaches it.
    // So a keeps the title "x", and the two differ only one level down.
    BookmarkNode b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 1), qHash(b, 1));
    (*b.children)[0].title = QStringLiteral("y");
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a, 1), qHash(b, 1));
    // An empty child list and a missing one must stay apart, in comparison and hash alike: the
    // first is an empty folder, the second a bookmark.
    BookmarkNode emptyFolder = a;
    emptyFolder.children = QList<BookmarkNode>{};
    BookmarkNode leaf = a;
    leaf.children.reset();
    EXPECT_NE(emptyFolder, leaf);
    EXPECT_NE(qHash(emptyFolder, 1), qHash(leaf, 1));
}

TEST(ReadError, Messages)
{
    // The refusal is worded by the system: on Linux the file's permissions refuse, not macOS.
    EXPECT_EQ(ReadError::noAccess(QStringLiteral("/a/History")).errorDescription(),
              QStringLiteral("Permission to read /a/History was denied."));
    // Called directly, so the macOS wording is checked even where noAccess() words its refusal
    // differently.
    EXPECT_EQ(AccessRefusal::privacyProtection(QStringLiteral("/a/History")),
              QStringLiteral("macOS blocked access to /a/History."));
    EXPECT_EQ(ReadError::unreadable(QStringLiteral("query"), QStringLiteral("no such table: urls")).errorDescription(),
              QStringLiteral("Couldn't read query: no such table: urls"));
    EXPECT_STREQ(ReadError::unreadable(QStringLiteral("p"), QStringLiteral("r")).what(), "Couldn't read p: r");
}

// EACCES and EPERM count as denials, whether they come as a POSIX error or inside a Qt file error;
// the same EACCES in another domain does not. A denial has an empty reason, while other failures
// keep the outermost description, as "Outer text" shows.
TEST(ReadError, WrapTellsDenialsFromOtherFailures)
{
    const QString path = QStringLiteral("/x/Bookmarks");
    struct Case {
        PlatformError error;
        ReadError::Case expected;
        const char* reason;
    } cases[] = {
        {PlatformError::posix(EACCES), ReadError::Case::noAccess, ""},
        {PlatformError::posix(EPERM), ReadError::Case::noAccess, ""},
        {PlatformError::qtFile(5, QStringLiteral("Could not open"), EACCES), ReadError::Case::noAccess, ""},
        {PlatformError::qtFile(5, QStringLiteral("Outer text"), ENOENT), ReadError::Case::unreadable, "Outer text"},
        {PlatformError::posix(ENOENT, QStringLiteral("No such file")), ReadError::Case::unreadable, "No such file"},
        {PlatformError{PlatformError::Domain::other, EACCES, QStringLiteral("Other domain"), nullptr},
         ReadError::Case::unreadable, "Other domain"},
    };
    for (const Case& c : cases) {
        const ReadError wrapped = ReadError::wrap(c.error, path);
        EXPECT_EQ(wrapped.which(), c.expected) << c.error.description.toStdString();
        EXPECT_EQ(wrapped.path(), path);
        EXPECT_EQ(wrapped.reason(), QString::fromUtf8(c.reason));
    }
    // An error that is already a ReadError passes through with its own path: "query" stays, and
    // the path given to wrap() is not used.
    const ReadError original = ReadError::unreadable(QStringLiteral("query"), QStringLiteral("m"));
    EXPECT_EQ(ReadError::wrap(original, path).path(), QStringLiteral("query"));
}

} // namespace
