// Each reader charges what it is about to hold to the budget of the read, and fails as unreadable, naming
// its file, before it passes it; a failed part gives its charges back. Small budgets keep the files small.
#include "ChromiumFixture.h"
#include "PlistShapes.h"
#include "ReadFailure.h"
#include "SafariFixture.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "sources/ChromiumReader.h"
#include "sources/ReadBudget.h"
#include "sources/SafariReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ChromiumFixture;

constexpr qint64 megabyte = qint64(1) << 20;
const QString overFour = QStringLiteral("reading it would take more than 4 MB of memory");

TEST(ReadBudget, EveryReaderFailsBeforeItPassesTheBudgetNamingItsFile)
{
    const char* const sixteen = "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 16) ";
    // Sixteen titles of 512 KB: 8 MB of text, which the items would hold four times over.
    const QString halfMegabyte = QStringLiteral("replace(hex(zeroblob(262144)), '0', 'x')");
    struct Case {
        const char* name;
        std::function<QString()> write; // the file's path
        std::function<void()> read;
    };
    const Case cases[] = {
        {"Chrome history",
         [&] {
             const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
             const QString path = profileFolder(profile) + QStringLiteral("/History");
             TestDatabase(path).exec(QStringLiteral("CREATE VIEW urls AS %1 SELECT i AS id, 'https://a.example/' AS "
                                                    "url, %2 AS title, 13300000000000000 + i AS last_visit_time, 1 "
                                                    "AS visit_count, 0 AS hidden FROM r")
                                         .arg(QLatin1StringView(sixteen), halfMegabyte));
             return path;
         },
         [] {
             ChromiumReader::history(source(Source::Kind::chrome, QStringLiteral("Default")), HistoryQuery::recent());
         }},
        {"Safari history",
         [&] {
             const QString path = SafariFixture::folder() + QStringLiteral("/History.db");
             TestDatabase(path).exec(
                 QStringLiteral("CREATE VIEW history_items AS %1 SELECT i AS id, 'https://a.example/' || i AS url, 1 "
                                "AS visit_count FROM r; CREATE VIEW history_visits AS %1 SELECT i AS history_item, "
                                "i AS visit_time, %2 AS title FROM r")
                     .arg(QLatin1StringView(sixteen), halfMegabyte));
             return path;
         },
         [] { SafariReader::history(Source::safari(), HistoryQuery::recent()); }},
        {"Safari bookmarks that expand",
         [] {
             // A binary list of 256 KB: an array whose 32 elements are one text of 256 KB, copied for each.
             using namespace PlistShapes;
             return SafariFixture::writeBookmarkBytes(
                 binary({array(QList<quint32>(32, 1)), text(QByteArray(256 << 10, 'x'))}));
         },
         [] { SafariReader::bookmarks(Source::safari()); }},
        {"Chrome bookmarks of many small nodes",
         [] {
             // 400 KB of JSON, which parses well within the budget; the nodes it makes do not.
             QJsonArray links;
             for (int i = 0; i < 8000; ++i)
                 links.append(link(QString::number(i + 2), {}, QStringLiteral("u")));
             const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
             writeBookmarks(profile, {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), {}, links)}});
             return profileFolder(profile) + QStringLiteral("/Bookmarks");
         },
         [] { ChromiumReader::bookmarks(source(Source::Kind::chrome, QStringLiteral("Default"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const QString path = c.write();
        const ReadBudget budget(4 * megabyte);

        const ReadError error = readErrorOf(c.read);

        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(error.reason(), overFour);
    }
}

TEST(ReadBudget, AValueLargerThanAnyBrowserKeepsIsRefusedByTheDatabase)
{
    // One title of 5 MB, which no browser stores; the budget itself would take it.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
    const QString path = profileFolder(profile) + QStringLiteral("/History");
    TestDatabase(path).exec(QStringLiteral("CREATE VIEW urls AS SELECT 1 AS id, 'https://a.example/' AS url, "
                                           "replace(hex(zeroblob(2621440)), '0', 'x') AS title, 13300000000000000 "
                                           "AS last_visit_time, 1 AS visit_count, 0 AS hidden"));

    const ReadError error = readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); });

    EXPECT_EQ(error.which(), ReadError::Case::unreadable);
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.reason(), QStringLiteral("string or blob too big"));
}

TEST(ReadBudget, AFailedPartGivesItsChargesBack)
{
    // Under one budget of 4 MB: a history that fails after taking 3 MB, then bookmarks that need 2 MB.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
    TestDatabase(profileFolder(profile) + QStringLiteral("/History"))
        .exec(QStringLiteral("CREATE VIEW urls AS WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                             "WHERE i < 5) SELECT i AS id, 'https://a.example/' AS url, "
                             "replace(hex(zeroblob(131072)), '0', 'x') AS title, 13300000000000000 + i AS "
                             "last_visit_time, 1 AS visit_count, 0 AS hidden FROM r"));
    writeBookmarks(profile,
                   {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                            {link(QStringLiteral("2"), QString(200 << 10, u'x'),
                                                                  QStringLiteral("https://a.example/"))})}});
    const ReadBudget budget(4 * megabyte);

    EXPECT_EQ(readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); }).reason(), overFour);
    EXPECT_EQ(ChromiumReader::bookmarks(profile).value(0).bookmarkCount(), 1);
}

TEST(ReadBudget, AParsedFileIsGivenBackOnceItsNodesAreBuilt)
{
    // Under one budget of 4 MB: bookmarks whose parse takes 2.4 MB and whose nodes keep 1.2 MB of it, then
    // a history of 2.1 MB, which fits only beside the nodes.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), {});
    writeBookmarks(profile,
                   {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                            {link(QStringLiteral("2"), QString(300 << 10, u'x'),
                                                                  QStringLiteral("https://a.example/"))})}});
    TestDatabase(profileFolder(profile) + QStringLiteral("/History"))
        .exec(QStringLiteral("CREATE VIEW urls AS WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                             "WHERE i < 4) SELECT i AS id, 'https://a.example/' AS url, "
                             "replace(hex(zeroblob(65536)), '0', 'x') AS title, 13300000000000000 + i AS "
                             "last_visit_time, 1 AS visit_count, 0 AS hidden FROM r"));
    const ReadBudget budget(4 * megabyte);

    EXPECT_EQ(ChromiumReader::bookmarks(profile).value(0).bookmarkCount(), 1);
    EXPECT_EQ(ChromiumReader::history(profile, HistoryQuery::recent()).size(), 4);
}

} // namespace
