/*
 * Runs SafariReader on files laid out in a temporary home and compares the sources, bookmarks and
 * history items it returns, or the text of its read error, with expected values. A test first
 * makes a TempHome, then writes input through SafariFixture, TestDatabase or plain bytes, and then
 * calls profiles(), bookmarks() or history(). The Source passed to the last two decides which
 * folders or which database are read, so many tests differ only in that argument. Table-driven
 * tests loop over a local Case array and name the current row with SCOPED_TRACE, so a failure
 * tells which row caused it.
 */
#include "Ids.h"
#include "ManyWords.h"
#include "ReadFailure.h"
#include "SafariFixture.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "sources/ReadError.h"
#include "sources/SafariReader.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include <functional>
#include <unistd.h>

namespace {

using SafariBookmarks = Source::SafariBookmarks;
using SafariFixture::Encoding;

// The text has to carry its own zone, as in "2020-05-06T07:08:09.000Z", because without the Z Qt
// would take it as local time and the result would depend on the machine. A malformed text gives
// an invalid QDateTime rather than an error.
QDateTime utc(const char* text)
{
    return QDateTime::fromString(QLatin1StringView(text), Qt::ISODateWithMs).toTimeZone(QTimeZone::utc());
}

// Reduces a failed read to its message, so that tests can compare the reason and the path in one
// string. The read is passed as a callable because it has to run inside readErrorOf.
QString readErrorText(const std::function<void()>& read)
{
    return readErrorOf(read).errorDescription();
}

// Takes the given level only and keeps its order; children are not visited. Tests apply it again
// to a node's children to check a deeper level.
QStringList titles(const QList<BookmarkNode>& nodes)
{
    QStringList out;
    for (const BookmarkNode& node : nodes)
        out.append(node.title);
    return out;
}

// --- Profiles ---------------------------------------------------------------------------------------------

TEST(SafariReaderProfiles, WithoutUsableProfileRowsThereIsOnlyTheDefaultSource)
{
    // The preparation is a callable, not ready data, because it must run after the TempHome of its
    // own pass exists.
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no SafariTabs.db", [] {}},
        {"no rows", [] { SafariFixture::writeProfiles({}); }},
        {"only the default profile",
         [] {
             // The row with the server ID DefaultProfile stands for the source that is returned
             // anyway, so it must not add a second one.
             SafariFixture::writeProfiles({{QStringLiteral("Personal"), QStringLiteral("DefaultProfile")}});
         }},
        {"only deleted rows",
         [] {
             // The last two values are the subtype and the deleted flag. This row has the subtype
             // of a profile, 2, but is marked deleted; the next case is the reverse, not deleted
             // but of subtype 0. Either one alone rules a row out.
             SafariFixture::writeProfiles({{QStringLiteral("Work"), QStringLiteral("W"), {}, 0, 2, 1}});
         }},
        {"only rows of another subtype",
         [] {
             SafariFixture::writeProfiles({{QStringLiteral("Work"), QStringLiteral("W"), {}, 0, 0, 0}});
         }},
        {"empty title and missing server id",
         [] {
             // Three rows, each unusable for one reason: a title without text, no title at all,
             // and no server ID. The other value is filled in each time, so a check that looked at
             // just one column would let a row through.
             SafariFixture::writeProfiles({{QString(), QStringLiteral("A")},
                                           {std::nullopt, QStringLiteral("B")},
                                           {QStringLiteral("Work"), std::nullopt}});
         }},
        {"a file that is no database",
         [] {
             QFile file(SafariFixture::container() + QStringLiteral("/SafariTabs.db"));
             // ASSERT_TRUE leaves just this lambda when it fails, so the expectation in the loop
             // below still runs, with the failure already recorded.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         }},
        {"a database without the bookmarks table",
         [] {
             // The temporary ends with the statement, so this connection is gone before the reader
             // opens the file. The file is a valid database, so what fails here is the query and
             // not the opening.
             TestDatabase(SafariFixture::container() + QStringLiteral("/SafariTabs.db"))
                 .exec(QStringLiteral("CREATE TABLE t(x)"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each pass keeps the SafariTabs.db of one case from being seen by the
        // next. It has to come before prepare(), which writes into it.
        TempHome home;
        c.prepare();
        EXPECT_EQ(SafariReader::profiles(), QList<Source>{Source::safari()});
    }
}

// Covers order and claims together. A profile that names a favorites folder gets that folder, and
// the default source gets everything except the folders claimed this way. A profile whose claim
// can't be used is still listed, with no bookmarks.
TEST(SafariReaderProfiles, PersonalComesFirstAndKeepsWhatNoProfileClaims)
{
    TempHome home;
    // The fourth value is the position: "Later" is written first but has 9, so it is expected
    // last. P4 to P7 carry attributes that make no claim: the ID "Favorites Bar", bytes that are
    // no property list, an array instead of a dictionary, and an integer instead of a text. P9 has
    // no title, so the row is dropped.
    SafariFixture::writeProfiles({
        {QStringLiteral("Later"), QStringLiteral("P3"), {}, 9},
        {QStringLiteral("Work"), QStringLiteral("P1"), SafariFixture::favoritesAttributes(QStringLiteral("X")), 1},
        {QStringLiteral("Home"), QStringLiteral("P2"), QVariant(), 2},
        {QStringLiteral("Bar"), QStringLiteral("P4"),
         SafariFixture::favoritesAttributes(QStringLiteral("Favorites Bar"), Encoding::xml), 3},
        {QStringLiteral("Broken"), QStringLiteral("P5"), QByteArray("not a plist"), 4},
        {QStringLiteral("Listed"), QStringLiteral("P6"),
         PlistValue::array({PlistValue::text(QStringLiteral("Y"))}).binary(), 5},
        {QStringLiteral("Typed"), QStringLiteral("P7"),
         PlistValue::dict({{"CustomFavoritesFolderServerID", PlistValue::integer(7)}}).xml(), 6},
        {QStringLiteral("Xml"), QStringLiteral("P8"),
         SafariFixture::favoritesAttributes(QStringLiteral("Z"), Encoding::xml), 7},
        {QString(), QStringLiteral("P9"), SafariFixture::favoritesAttributes(QStringLiteral("Q")), 8},
    });

    // Of the nine rows eight remain, behind the default source. The exceptions are X and Z,
    // claimed by P1 and P8 in binary and XML form. Q is missing from them because its row P9 was
    // dropped: a folder claimed by an unlisted profile has to stay with the default source, or its
    // bookmarks would appear nowhere.
    const QList<Source> expected = {
        Source{Source::Kind::safari, std::nullopt, QStringLiteral("Personal"),
               SafariBookmarks::allExcept({QStringLiteral("X"), QStringLiteral("Z")})},
        SafariFixture::profile(QStringLiteral("P1"), QStringLiteral("Work"),
                               SafariBookmarks::folder(QStringLiteral("X"))),
        SafariFixture::profile(QStringLiteral("P2"), QStringLiteral("Home"), SafariBookmarks::none()),
        SafariFixture::profile(QStringLiteral("P4"), QStringLiteral("Bar"), SafariBookmarks::none()),
        SafariFixture::profile(QStringLiteral("P5"), QStringLiteral("Broken"), SafariBookmarks::none()),
        SafariFixture::profile(QStringLiteral("P6"), QStringLiteral("Listed"), SafariBookmarks::none()),
        SafariFixture::profile(QStringLiteral("P7"), QStringLiteral("Typed"), SafariBookmarks::none()),
        SafariFixture::profile(QStringLiteral("P8"), QStringLiteral("Xml"),
                               SafariBookmarks::folder(QStringLiteral("Z"))),
        SafariFixture::profile(QStringLiteral("P3"), QStringLiteral("Later"), SafariBookmarks::none()),
    };
    const QList<Source> sources = SafariReader::profiles();
    EXPECT_EQ(sources, expected);
    // Stops the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(sources.size(), expected.size());
    EXPECT_EQ(sources[0].id(), u"safari");
    // The profile's server ID is part of the source ID, and item IDs of that profile begin with
    // the same text, as in "safari/P1/7" in the history tests.
    EXPECT_EQ(sources[1].id(), u"safari/P1");
}

// --- Bookmarks --------------------------------------------------------------------------------------------

PlistValue sampleTree()
{
    using namespace SafariFixture;
    // A leaf without a URL can't be opened and is expected to vanish from its folder, which is why
    // six children of the bar become five.
    const PlistValue noURL = PlistValue::dict({
        {"WebBookmarkType", PlistValue::text(QStringLiteral("WebBookmarkTypeLeaf"))},
        {"WebBookmarkUUID", PlistValue::text(QStringLiteral("L-nourl"))},
    });
    // Here the Title key is absent, and the URL takes its place. The leaf L-empty further down has
    // a title that is present but empty, and that one stays empty.
    const PlistValue noTitle = PlistValue::dict({
        {"WebBookmarkType", PlistValue::text(QStringLiteral("WebBookmarkTypeLeaf"))},
        {"WebBookmarkUUID", PlistValue::text(QStringLiteral("L-notitle"))},
        {"URLString", PlistValue::text(QStringLiteral("https://untitled.example/"))},
    });
    // Without a stored UUID the reader has to make up an ID, so the test can check its form but
    // not its value.
    const PlistValue noUUID = PlistValue::dict({
        {"WebBookmarkType", PlistValue::text(QStringLiteral("WebBookmarkTypeLeaf"))},
        {"URLString", PlistValue::text(QStringLiteral("https://nouuid.example/"))},
    });
    // A proxy is neither a link nor a folder. It comes first in the tree, so a reader that let it
    // through would shift the roots.
    const PlistValue proxy = PlistValue::dict({
        {"WebBookmarkType", PlistValue::text(QStringLiteral("WebBookmarkTypeProxy"))},
        {"WebBookmarkUUID", PlistValue::text(QStringLiteral("History"))},
        {"Title", PlistValue::text(QStringLiteral("History"))},
    });
    // The folder is built empty and its Children are then replaced, because the array must hold a
    // text beside the leaf. The valid leaf M makes the rule visible: one stray entry discards the
    // whole array.
    PlistValue mixedChildren = list(QStringLiteral("F-mixed"), QStringLiteral("Mixed"), {});
    mixedChildren.set("Children", PlistValue::array({leaf(QStringLiteral("L-m"), QStringLiteral("https://m.example/"),
                                                          QStringLiteral("M")),
                                                     PlistValue::text(QStringLiteral("stray"))}));
    // Roots are chosen so that each is kept or left out for its own reason: the bar and the menu
    // hold links, Hollow has nothing but empty folders below it, F-claimed carries the server ID
    // Y, and the Reading List is left out by its title. Server ID X sits two levels below the menu
    // and R inside the Reading List, which the profile test below relies on.
    return top({
        proxy,
        list(QStringLiteral("F-bar"), QStringLiteral("BookmarksBar"),
             {leaf(QStringLiteral("L-1"), QStringLiteral("https://one.example/"), QStringLiteral("One"),
                   utc("2020-05-06T07:08:09.000Z")),
              noURL, noTitle, noUUID,
              leaf(QStringLiteral("L-empty"), QStringLiteral("https://empty.example/"), QString()), mixedChildren}),
        list(QStringLiteral("F-menu"), QStringLiteral("BookmarksMenu"),
             {list(QStringLiteral("F-deep"), QStringLiteral("Deep"),
                   {withServerID(list(QStringLiteral("F-x"), QStringLiteral("Work favourites"),
                                      {leaf(QStringLiteral("L-x"), QStringLiteral("https://x.example/"),
                                            QStringLiteral("X link"))}),
                                 QStringLiteral("X")),
                    leaf(QStringLiteral("L-2"), QStringLiteral("https://two.example/"), QStringLiteral("Two"))})}),
        list(QStringLiteral("F-hollow"), QStringLiteral("Hollow"),
             {list(QStringLiteral("F-e1"), QStringLiteral("E1"), {}),
              list(QStringLiteral("F-e2"), QStringLiteral("E2"),
                   {list(QStringLiteral("F-e3"), QStringLiteral("E3"), {})})}),
        withServerID(list(QStringLiteral("F-claimed"), QStringLiteral("BookmarksBar"),
                          {leaf(QStringLiteral("L-c"), QStringLiteral("https://c.example/"), QStringLiteral("C"))}),
                     QStringLiteral("Y")),
        list(QStringLiteral("F-rl"), QStringLiteral("com.apple.ReadingList"),
             {withServerID(
                 list(QStringLiteral("F-r"), QStringLiteral("Reading folder"),
                      {leaf(QStringLiteral("L-r"), QStringLiteral("https://r.example/"), QStringLiteral("R"))}),
                 QStringLiteral("R"))}),
    });
}

TEST(SafariReaderBookmarks, EverythingButTheReadingListAndClaimedFolders)
{
    // The same tree is read in both encodings with identical expectations, so the result can't
    // depend on the file format.
    for (const Encoding encoding : {Encoding::xml, Encoding::binary}) {
        SCOPED_TRACE(encoding == Encoding::xml ? "xml" : "binary");
        TempHome home;
        SafariFixture::writeBookmarks(sampleTree(), encoding);
        const Source personal{Source::Kind::safari, std::nullopt, QStringLiteral("Personal"),
                              SafariBookmarks::allExcept({QStringLiteral("X"), QStringLiteral("Y")})};

        const QList<BookmarkNode> roots = SafariReader::bookmarks(personal);
        // Hollow is gone because no link lies below it, but the empty folder Mixed inside the bar
        // is kept: emptiness removes a root, not a nested folder. The titles BookmarksBar and
        // BookmarksMenu are turned into their display names.
        ASSERT_EQ(titles(roots), (QStringList{QStringLiteral("Favorites"), QStringLiteral("Bookmarks Menu")}));

        const BookmarkNode& bar = roots[0];
        EXPECT_EQ(bar.id, u"safari/F-bar");
        EXPECT_TRUE(bar.isBar);
        EXPECT_FALSE(bar.url);
        EXPECT_EQ(bar.source, personal);
        ASSERT_TRUE(bar.children);
        const QList<BookmarkNode>& links = *bar.children;
        // Must stop here on a wrong count, as the checks below use indexes 0 to 4.
        ASSERT_EQ(links.size(), 5);
        EXPECT_EQ(links[0].id, u"safari/L-1");
        EXPECT_EQ(links[0].title, u"One");
        EXPECT_EQ(links[0].url, QStringLiteral("https://one.example/"));
        EXPECT_EQ(links[0].dateAdded, utc("2020-05-06T07:08:09.000Z"));
        // Having no children value at all marks a link; a folder has one even when it is empty, as
        // Mixed shows below.
        EXPECT_FALSE(links[0].children);
        EXPECT_FALSE(links[0].isBar);
        EXPECT_EQ(links[1].id, u"safari/L-notitle");
        EXPECT_EQ(links[1].title, u"https://untitled.example/");
        // A leaf stored without a date has no date, rather than the time of reading or an epoch.
        EXPECT_FALSE(links[1].dateAdded);
        EXPECT_TRUE(links[2].id.startsWith(u"safari/"));
        // The prefix "safari/" has 7 characters, so mid(7) leaves the made-up part, which has to
        // parse as a UUID.
        EXPECT_FALSE(QUuid::fromString(links[2].id.mid(7)).isNull()) << links[2].id.toStdString();
        EXPECT_EQ(links[3].id, u"safari/L-empty");
        EXPECT_EQ(links[3].title, QString());
        // Children that are not all dictionaries count as none.
        EXPECT_EQ(links[4].title, u"Mixed");
        ASSERT_TRUE(links[4].children);
        EXPECT_TRUE(links[4].children->isEmpty());

        const BookmarkNode& menu = roots[1];
        EXPECT_FALSE(menu.isBar);
        ASSERT_EQ(titles(*menu.children), QStringList{QStringLiteral("Deep")});
        // The claimed folder X goes with everything below it, however deep it sits.
        EXPECT_EQ(titles(*menu.children->first().children), QStringList{QStringLiteral("Two")});
    }
}

// A property-list date is a float of seconds: one outside the 32-bit range of seconds since 2001 (before
// 1901 or after 2038) keeps its value in either encoding.
TEST(SafariReaderBookmarks, DatesFarFromTodayKeepTheirValue)
{
    using namespace SafariFixture;
    const TempHome home;
    const QDateTime placeholder = utc("2020-05-06T07:08:09.000Z");
    // Turns Unix milliseconds into the seconds since 2001 that the binary form stores; 978307200
    // is the distance between the two epochs. For the placeholder this is 1588748889 - 978307200 =
    // 610441689.
    const double placeholderSeconds = double(placeholder.toMSecsSinceEpoch()) / 1000 - 978307200;
    // Gives the eight bytes of a double with the highest first, the order of a binary property
    // list. For 1.0 the result is 3F F0 followed by six zero bytes. Shifting the bits makes it
    // independent of the byte order of the machine.
    const auto bigEndian = [](double seconds) {
        const quint64 bits = std::bit_cast<quint64>(seconds);
        QByteArray bytes;
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.append(char((bits >> shift) & 0xFF));
        return bytes;
    };
    // The instants lie on both sides of the range of a signed 32-bit count. The last one is the
    // tightest: such a count of Unix seconds starts at 1901-12-13T20:45:52Z, one second later.
    struct Case {
        const char* xmlText;
        const char* expected;
    } cases[] = {
        {"2080-01-01T00:00:00Z", "2080-01-01T00:00:00.000Z"},
        {"1900-01-01T00:00:00Z", "1900-01-01T00:00:00.000Z"},
        {"2039-06-01T12:30:45Z", "2039-06-01T12:30:45.000Z"},
        {"1901-12-13T20:45:51Z", "1901-12-13T20:45:51.000Z"},
    };
    for (const Case& c : cases) {
        const QDateTime expected = utc(c.expected);
        const PlistValue file = top({list(
            QStringLiteral("F"), QStringLiteral("BookmarksBar"),
            {leaf(QStringLiteral("L"), QStringLiteral("https://one.example/"), QStringLiteral("One"), placeholder)})});
        QByteArray xml = encoded(file, Encoding::xml);
        // A replace that finds nothing changes nothing and reports nothing, so both forms are
        // first checked to contain the placeholder. Otherwise the test would read back 2020 and
        // blame the reader.
        ASSERT_TRUE(xml.contains("2020-05-06T07:08:09Z")) << xml.constData();
        xml.replace("2020-05-06T07:08:09Z", c.xmlText);
        QByteArray binary = encoded(file, Encoding::binary);
        ASSERT_TRUE(binary.contains(bigEndian(placeholderSeconds)));
        // A quarter of a second on top: the binary form keeps fractions.
        const double seconds = double(expected.toMSecsSinceEpoch()) / 1000 - 978307200 + 0.25;
        // Eight bytes take the place of eight, so the offsets stored in the binary file still
        // point to the right objects.
        binary.replace(bigEndian(placeholderSeconds), bigEndian(seconds));

        writeBookmarkBytes(xml);
        const QList<BookmarkNode> fromXml = SafariReader::bookmarks(Source::safari());
        ASSERT_EQ(fromXml.size(), 1);
        EXPECT_EQ(fromXml[0].children->at(0).dateAdded, expected) << c.xmlText;
        // Overwrites the XML file in the same home, so the second read sees only the binary form.
        writeBookmarkBytes(binary);
        const QList<BookmarkNode> fromBinary = SafariReader::bookmarks(Source::safari());
        ASSERT_EQ(fromBinary.size(), 1);
        // The quarter second can be checked exactly: 0.25 has an exact binary form, and the
        // doubles here are fine enough to keep it. The XML form above has whole seconds, hence the
        // different expectation.
        EXPECT_EQ(fromBinary[0].children->at(0).dateAdded, expected.addMSecs(250)) << c.xmlText;
    }
}

// A source limited to one folder returns that folder as its single root and marks it as the bar,
// wherever the folder sits in the tree and whatever it is called.
TEST(SafariReaderBookmarks, AProfileGetsItsOwnFolderAsItsBar)
{
    struct Case {
        const char* serverID;
        QStringList titles;
    };
    const Case cases[] = {
        {"X", {QStringLiteral("Work favourites")}},
        {"Y", {QStringLiteral("Favorites")}},      // a top-level folder keeps the display name of its title
        {"R", {QStringLiteral("Reading folder")}}, // found inside the Reading List as well
        {"nowhere", {}},
    };
    // One home and one file serve all cases, since the cases differ only in the folder asked for
    // and reading leaves the file as it is.
    TempHome home;
    SafariFixture::writeBookmarks(sampleTree(), Encoding::binary);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverID);
        const Source source = SafariFixture::profile(QStringLiteral("P1"), QStringLiteral("Work"),
                                                     SafariBookmarks::folder(QLatin1StringView(c.serverID)));
        const QList<BookmarkNode> roots = SafariReader::bookmarks(source);
        EXPECT_EQ(titles(roots), c.titles);
        // For "nowhere" the list is empty and this loop does nothing; the comparison of titles
        // above is then the whole check. The count of 1 holds for the others because X, Y and R
        // each contain a single leaf.
        for (const BookmarkNode& root : roots) {
            EXPECT_TRUE(root.isBar);
            EXPECT_EQ(root.bookmarkCount(), 1);
            EXPECT_EQ(root.source, source);
        }
    }
}

TEST(SafariReaderBookmarks, AnEmptyClaimedFolderAndNoneGiveNothing)
{
    TempHome home;
    using namespace SafariFixture;
    // Read before a file is written, which makes the order matter: with a file in place the next
    // expectation could not tell whether the reader had touched it.
    const Source none = profile(QStringLiteral("P2"), QStringLiteral("Home"), SafariBookmarks::none());
    // No file at all: a source without bookmarks does not read it.
    EXPECT_TRUE(SafariReader::bookmarks(none).isEmpty());

    // The claimed folder contains another folder but no link. Counting direct children would make
    // it look filled; what counts is whether a bookmark lies anywhere below.
    writeBookmarks(top({withServerID(
        list(QStringLiteral("F"), QStringLiteral("Empty"), {list(QStringLiteral("G"), QStringLiteral("Inner"), {})}),
        QStringLiteral("E"))}));
    EXPECT_TRUE(SafariReader::bookmarks(
                    profile(QStringLiteral("P1"), QStringLiteral("W"), SafariBookmarks::folder(QStringLiteral("E"))))
                    .isEmpty());
    // The default source applies the same rule to its roots, so the folder is left out here too.
    EXPECT_TRUE(SafariReader::bookmarks(Source::safari()).isEmpty());
}

TEST(SafariReaderBookmarks, BadFilesAreReadErrorsWithThePath)
{
    // Encoded once as a valid file, so that the cut-off case is known to fail because of the
    // missing end.
    const QByteArray binary = SafariFixture::top({}).binary();
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file
        QString reason;
    };
    // The garbage needs its length of 13 spelled out, since it starts with a zero byte and would
    // otherwise count as empty: two control bytes, seven letters and four signs. A binary property
    // list is read from the trailer at its end, so losing the last 10 bytes is enough to ruin it.
    // The last two cases are valid property lists whose top level has the wrong type, which has a
    // reason of its own.
    const Case cases[] = {
        {"missing", std::nullopt, QStringLiteral("No such file or directory")},
        {"empty", QByteArray(), QStringLiteral("not a property list")},
        {"garbage", QByteArray("\x00\x01garbage{<>}", 13), QStringLiteral("not a property list")},
        {"cut-off xml", SafariFixture::top({}).xml().left(60), QStringLiteral("not a property list")},
        {"cut-off binary", binary.left(binary.size() - 10), QStringLiteral("not a property list")},
        {"binary header only", QByteArray("bplist00"), QStringLiteral("not a property list")},
        {"top level an array", PlistValue::array({}).xml(), QStringLiteral("not a dictionary")},
        {"top level a text", PlistValue::text(QStringLiteral("x")).binary(), QStringLiteral("not a dictionary")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        // Built inside the loop because the folder lies in the home of this pass.
        const QString path = SafariFixture::folder() + QStringLiteral("/Bookmarks.plist");
        if (c.bytes)
            SafariFixture::writeBookmarkBytes(*c.bytes);
        // The message must name the full path as well as the reason. In the first case nothing was
        // written, so the reason is the system's own text for a missing file.
        EXPECT_EQ(readErrorText([] { SafariReader::bookmarks(Source::safari()); }),
                  QStringLiteral("Couldn't read ") + path + QStringLiteral(": ") + c.reason);
    }
}

// Nesting of this depth would exhaust the stack of a reader that recursed without a limit. Folders
// beyond the limit are dropped quietly, while the rest of the file is still returned.
TEST(SafariReaderBookmarks, AbsurdlyDeepFoldersAreLeftOutWithoutCrashing)
{
    TempHome home;
    // Written by hand: far deeper than any real file, and deeper than the reader walks.
    constexpr int depth = 20000;
    QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Children</key><array>"
                     "<dict><key>WebBookmarkType</key><string>WebBookmarkTypeLeaf</string>"
                     "<key>URLString</key><string>https://top.example/</string></dict>";
    // Each pass leaves one dictionary and one array open; the second loop closes them in the
    // opposite order and the same number, so the XML is well formed and the depth is all that is
    // unusual about it.
    for (int i = 0; i < depth; ++i)
        xml += "<dict><key>WebBookmarkType</key><string>WebBookmarkTypeList</string><key>Title</key>"
               "<string>Deep</string><key>Children</key><array>";
    xml += "<dict><key>WebBookmarkType</key><string>WebBookmarkTypeLeaf</string>"
           "<key>URLString</key><string>https://bottom.example/</string></dict>";
    for (int i = 0; i < depth; ++i)
        xml += "</array></dict>";
    xml += "</array></dict></plist>";
    SafariFixture::writeBookmarkBytes(xml);

    // The chain of folders is missing entirely, although it has a link at its end: that link is
    // below the depth the reader walks, so the root counts as empty. The leaf beside it shows that
    // the read itself succeeded.
    EXPECT_EQ(titles(SafariReader::bookmarks(Source::safari())), QStringList{QStringLiteral("https://top.example/")});
    // The search for a claimed folder walks the tree too, and no folder here has the ID X, so it
    // has to get through the deep chain without finding a match.
    EXPECT_TRUE(SafariReader::bookmarks(SafariFixture::profile(QStringLiteral("P1"), QStringLiteral("W"),
                                                               SafariBookmarks::folder(QStringLiteral("X"))))
                    .isEmpty());
}

TEST(SafariReaderBookmarks, RefusedAccessIsNoAccess)
{
    // Permission bits don't stop root, so the refusal this test needs would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a folder of mode 000";
    TempHome home;
    const QString path = SafariFixture::writeBookmarks(SafariFixture::top({}));
    // Locked after the file is written, as the writing needs access itself. Being declared after
    // home, the lock also ends before it.
    const LockedFolder locked(SafariFixture::folder());
    EXPECT_EQ(readErrorText([] { SafariReader::bookmarks(Source::safari()); }),
              QStringLiteral("Permission to read ") + path + QStringLiteral(" was denied."));
}

// --- History ----------------------------------------------------------------------------------------------

class SafariReaderHistory : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty home,
    // but the passes of a loop inside one test share it.
    TempHome home_;
};

TEST_F(SafariReaderHistory, ReadsARealHistoryDatabase)
{
    // The macro has to expand to a string literal, as it is joined with the rest of the path at
    // compile time. Working on a copy leaves the test data untouched.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELLORY_TEST_DATA "/safari/History.db"),
                            SafariFixture::folder() + QStringLiteral("/History.db")));
    const QList<HistoryItem> items = SafariReader::history(Source::safari(), HistoryQuery::recent());
    // The IDs run from 48 down to 30, newest visit first, which is 48 - 30 + 1 = 19 items.
    ASSERT_EQ(items.size(), 19);
    EXPECT_EQ(items.first().id, u"safari/48");
    EXPECT_EQ(items.last().id, u"safari/30");

    // A missing ID records a failure and returns a blank item, so the checks that follow fail as
    // well but nothing is read out of bounds.
    const auto find = [&](const char* id) {
        for (const HistoryItem& item : items)
            if (item.id == QLatin1StringView(id))
                return item;
        ADD_FAILURE() << "no item " << id;
        return HistoryItem();
    };
    // Two visits: an untitled redirect source, then the titled page; the latest visit's title counts.
    const HistoryItem facebook = find("safari/31");
    EXPECT_EQ(facebook.url, u"http://facebook.com/");
    EXPECT_EQ(facebook.title, u"Facebook - Log In or Sign Up");
    EXPECT_EQ(facebook.visitCount, 2);
    EXPECT_EQ(facebook.lastVisit, utc("2017-11-09T21:24:29.130Z"));
    EXPECT_EQ(facebook.site, u"facebook.com");
    EXPECT_EQ(facebook.source, Source::safari());
    // Only an untitled redirect visit: kept, and titled by its URL.
    const HistoryItem yahoo = find("safari/33");
    EXPECT_EQ(yahoo.title, u"http://yahoo.com/");
    EXPECT_EQ(yahoo.lastVisit, utc("2017-11-09T21:24:47.072Z"));

    // Empty words put no condition on the text, so the site alone selects. The order remains
    // newest first.
    const QList<HistoryItem> site =
        SafariReader::history(Source::safari(), HistoryQuery::matching(QString(), QStringLiteral("yahoo.com")));
    EXPECT_EQ(idsOf(site), (QStringList{QStringLiteral("safari/34"), QStringLiteral("safari/33")}));
    // The words match regardless of case.
    const QList<HistoryItem> words =
        SafariReader::history(Source::safari(), HistoryQuery::matching(QStringLiteral("FOX news")));
    // The second one matches by its URL alone; its only visit has no title.
    EXPECT_EQ(idsOf(words), (QStringList{QStringLiteral("safari/41"), QStringLiteral("safari/42")}));
}

TEST_F(SafariReaderHistory, ATimeThatNoDateHoldsIsNoDate)
{
    struct Case {
        double seconds;
        QDateTime expected; // invalid: no date
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Dates are accepted from year 1 to year 9999. Both edges are tested from either side:
    // 252423993599 is the last full second of 9999 and one more is no date, while -63113904000 is
    // the first instant of year 1 and half a second less is no date. Infinity and 1e300 would
    // overflow if they were converted to an integer before the range check.
    const Case cases[] = {
        {infinity, {}},
        {-infinity, {}},
        {9.2e15, {}},
        {-9.2e15, {}},
        {1e300, {}},
        {252423993600.0, {}}, // 10000-01-01
        {-63113904000.5, {}}, // just before 0001-01-01
        {252423993599.0, utc("9999-12-31T23:59:59.000Z")},
        {-63113904000.0, utc("0001-01-01T00:00:00.000Z")},
        // Cut to the millisecond toward the earlier instant, never rounded up into the next second.
        {400.9996, utc("2001-01-01T00:06:40.999Z")},
        {-0.0004, utc("2000-12-31T23:59:59.999Z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        SafariFixture::writeHistory({{1, QStringLiteral("https://a.example/"), 1}}, {{1, c.seconds, std::nullopt}});
        const QList<HistoryItem> items = SafariReader::history(Source::safari(), HistoryQuery::recent());
        // An unusable time costs the item its date, not its place in the list. The count of 1 also
        // shows that writeHistory replaces the database of the previous pass.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].lastVisit, c.expected);
        // Validity is compared on its own too, so the result doesn't rest on how QDateTime treats
        // two invalid values.
        EXPECT_EQ(items[0].lastVisit.isValid(), c.expected.isValid());
    }
}

TEST_F(SafariReaderHistory, OneItemPerVisitedURLWithItsLatestVisit)
{
    // URL rows give ID, address and visit count; visit rows give the URL's ID, the seconds since
    // 2001 and the title. The visits of item 1 are out of order on purpose of the check: 300.25 is
    // the latest but stands in the middle, so taking the first or the last row would give the
    // wrong title.
    SafariFixture::writeHistory({{1, QStringLiteral("https://a.example/"), 3},
                                 {2, QStringLiteral("https://www.b.example:8080/page"), 9},
                                 {3, QStringLiteral("https://redirect.example/"), 1},
                                 {4, QStringLiteral("https://never.example/"), 5}},
                                {{1, 100.0, QStringLiteral("Old A")},
                                 {1, 300.25, QStringLiteral("New A")},
                                 {1, 200.0, QStringLiteral("Middle A")},
                                 {2, 0.0, QStringLiteral("Bee")},
                                 {3, 50.0, QStringLiteral("Had a title")},
                                 {3, 400.5, std::nullopt}});

    const QList<HistoryItem> latest = SafariReader::history(Source::safari(), HistoryQuery::recent());
    // Sorted by latest visit: 400.5, 300.25 and 0.0. Item 4 is absent because it has no visit row,
    // even though its stored count is 5.
    ASSERT_EQ(idsOf(latest),
              (QStringList{QStringLiteral("safari/3"), QStringLiteral("safari/1"), QStringLiteral("safari/2")}));
    // The latest visit has no title, and the reader falls back to the URL instead of the older
    // "Had a title".
    EXPECT_EQ(latest[0].title, u"https://redirect.example/");
    EXPECT_EQ(latest[0].lastVisit, utc("2001-01-01T00:06:40.500Z"));
    EXPECT_EQ(latest[1].title, u"New A");
    EXPECT_EQ(latest[1].lastVisit, utc("2001-01-01T00:05:00.250Z"));
    // The count comes from the URL row.
    EXPECT_EQ(latest[1].visitCount, 3);
    // Zero seconds is a real time, the start of 2001, and must not be taken for a missing one.
    EXPECT_EQ(latest[2].lastVisit, utc("2001-01-01T00:00:00.000Z"));
    EXPECT_EQ(latest[2].site, u"b.example");
    EXPECT_EQ(latest[2].searchKey, u"bee\nhttps://www.b.example:8080/page");

    const auto mostVisited = HistoryQuery::matching(QString(), std::nullopt, HistoryQuery::Order::mostVisited);
    // By visit count the order is 9, 3, 1, the reverse of neither the IDs nor the times. Item 4
    // would stand second with its 5 if unvisited URLs were let in.
    EXPECT_EQ(idsOf(SafariReader::history(Source::safari(), mostVisited)),
              (QStringList{QStringLiteral("safari/2"), QStringLiteral("safari/1"), QStringLiteral("safari/3")}));

    HistoryQuery limited = HistoryQuery::recent();
    // Three items qualify, so a result of 2 can only come from the limit.
    limited.limit = 2;
    EXPECT_EQ(SafariReader::history(Source::safari(), limited).size(), 2);

    struct Case {
        const char* words;
        std::optional<QString> site;
        QStringList ids;
    };
    // "new a.example" finds its first word in the title and the second in the URL of the same
    // visit. The last case has a matching word and an existing site that belong to different
    // items; both conditions must hold for one item, so nothing is found.
    const Case searches[] = {
        {"redirect", std::nullopt, {QStringLiteral("safari/3")}}, // the URL matches though the title is NULL
        // Words are matched visit by visit, so an older visit's title finds the item too.
        {"had a title", std::nullopt, {QStringLiteral("safari/3")}},
        {"middle", std::nullopt, {QStringLiteral("safari/1")}},
        {"new a.example", std::nullopt, {QStringLiteral("safari/1")}},
        {"", QStringLiteral("b.example"), {QStringLiteral("safari/2")}},
        {"bee", QStringLiteral("a.example"), {}},
    };
    for (const Case& c : searches) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(
            idsOf(SafariReader::history(Source::safari(), HistoryQuery::matching(QLatin1StringView(c.words), c.site))),
            c.ids);
    }
}

TEST_F(SafariReaderHistory, EveryWordOfAManyWordSearchMustOccur)
{
    const ManyWords::Titles titles = ManyWords::titles();
    // Item 1 has all the words in its title, item 2 lacks one of them, and item 3 has an unrelated
    // title. Item 2 is newer than item 1, so a search that let it through would put it first.
    SafariFixture::writeHistory(
        {{1, QStringLiteral("https://many.example/every"), 1},
         {2, QStringLiteral("https://many.example/most"), 1},
         {3, QStringLiteral("https://many.example/none"), 1}},
        {{1, 100.0, titles.every}, {2, 200.0, titles.allButOne}, {3, 300.0, QStringLiteral("Nothing")}});
    // The reader is handed over as a callable that returns just IDs, so the shared expectations
    // need to know only which item has every word and which has all but one.
    ManyWords::expectSearches(
        [](const HistoryQuery& query) { return idsOf(SafariReader::history(Source::safari(), query)); },
        QStringLiteral("safari/1"), QStringLiteral("safari/2"));
}

TEST_F(SafariReaderHistory, AProfileReadsItsOwnDatabase)
{
    SafariFixture::writeHistory({{1, QStringLiteral("https://default.example/"), 1}}, {{1, 10.0, QStringLiteral("D")}});
    SafariFixture::writeProfileHistory(QStringLiteral("P1"), {{7, QStringLiteral("https://work.example/"), 2}},
                                       {{7, 20.0, QStringLiteral("W")}});
    // The profile has no bookmarks claim, which must not affect its history: the database is
    // chosen by the profile ID alone.
    const Source work = SafariFixture::profile(QStringLiteral("P1"), QStringLiteral("Work"), SafariBookmarks::none());
    const QList<HistoryItem> items = SafariReader::history(work, HistoryQuery::recent());
    // The profile ID is part of the item ID, because row numbers are unique only within one
    // database.
    ASSERT_EQ(idsOf(items), QStringList{QStringLiteral("safari/P1/7")});
    EXPECT_EQ(items[0].source, work);

    // P2 has no folder, and the others are path steps rather than profile names: joined to a path
    // as they stand, they would lead to some other folder. All give an empty list and no error,
    // unlike a missing database of the default source, which the next test expects to fail.
    for (const char* missing : {"P2", "..", "../P1", "."}) {
        SCOPED_TRACE(missing);
        const Source other =
            SafariFixture::profile(QLatin1StringView(missing), QStringLiteral("Other"), SafariBookmarks::none());
        EXPECT_TRUE(SafariReader::history(other, HistoryQuery::recent()).isEmpty());
    }
}

TEST_F(SafariReaderHistory, BadDatabasesAreReadErrors)
{
    const QString path = SafariFixture::folder() + QStringLiteral("/History.db");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString message;
    };
    // Each case fails at a later stage: finding the file, recognising it as a database, and
    // querying it. The last one does create history_items, so the table named in the message is
    // the other one.
    const Case cases[] = {
        {"missing", [] {}, QStringLiteral("Couldn't read ") + path + QStringLiteral(": No such file or directory")},
        {"no database",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, '\x7f'));
         },
         QStringLiteral("Couldn't read ") + path + QStringLiteral(": file is not a database")},
        {"no history tables", [&] { TestDatabase(path).exec(QStringLiteral("CREATE TABLE history_items(id)")); },
         QStringLiteral("Couldn't read ") + path + QStringLiteral(": no such table: history_visits")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home, so the file of the previous case has to go first; otherwise
        // TestDatabase would open the garbage. For the first case there is nothing to remove, and
        // the result is ignored.
        QFile::remove(path);
        c.prepare();
        EXPECT_EQ(readErrorText([] { SafariReader::history(Source::safari(), HistoryQuery::recent()); }), c.message);
    }
}

// The two journal modes block differently. In DELETE mode an exclusive transaction shuts out
// ordinary readers, while in WAL mode they can go on reading. The expected result is the same in
// both: the committed state, without waiting for the writer.
TEST_F(SafariReaderHistory, ADatabaseLockedByAnotherConnectionReadsWhatWasCommitted)
{
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        const QString path = SafariFixture::writeHistory({{1, QStringLiteral("https://a.example/"), 1}},
                                                         {{1, 10.0, QStringLiteral("A")}});
        TestDatabase writer(path);
        // Has to run before BEGIN, since SQLite doesn't switch to or from WAL inside a
        // transaction.
        writer.exec(QStringLiteral("PRAGMA journal_mode=") + QLatin1StringView(mode));
        writer.exec(QStringLiteral("BEGIN EXCLUSIVE;"
                                   "INSERT INTO history_items (id, url, visit_count, daily_visit_counts, "
                                   "should_recompute_derived_visit_counts, visit_count_score) "
                                   "VALUES (2, 'https://b.example/', 1, x'', 0, 0);"
                                   "INSERT INTO history_visits (history_item, visit_time) VALUES (2, 20.0)"));
        // The uncommitted item 2 has the later visit, 20.0 against 10.0, so it would come first if
        // it leaked into the result.
        EXPECT_EQ(idsOf(SafariReader::history(Source::safari(), HistoryQuery::recent())),
                  QStringList{QStringLiteral("safari/1")});
        // Ends the transaction so that the next pass can write its database at the same path.
        writer.exec(QStringLiteral("ROLLBACK"));
    }
}

TEST_F(SafariReaderHistory, RefusedAccessIsNoAccess)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a folder of mode 000";
    const QString path = SafariFixture::writeHistory({}, {});
    // Both databases must be written before the locks below, which close the folders to this test
    // as well.
    const QString profilePath = SafariFixture::writeProfileHistory(QStringLiteral("P1"), {}, {});
    const LockedFolder safari(SafariFixture::folder());
    const LockedFolder profiles(SafariReader::profilesFolder());
    // A profile folder the system refuses to show is not taken for a missing one.
    const Source work = SafariFixture::profile(QStringLiteral("P1"), QStringLiteral("Work"), SafariBookmarks::none());
    // Must differ from the result for an absent profile, which is an empty list: here the history
    // exists but can't be seen, and an empty list would hide that.
    EXPECT_EQ(readErrorText([&] { SafariReader::history(work, HistoryQuery::recent()); }),
              QStringLiteral("Permission to read ") + profilePath + QStringLiteral(" was denied."));
    EXPECT_EQ(readErrorText([] { SafariReader::history(Source::safari(), HistoryQuery::recent()); }),
              QStringLiteral("Permission to read ") + path + QStringLiteral(" was denied."));
}

} // namespace
