// Browser files replaced by things that are no files, or made to exhaust the program: each read must
// fail at once as unreadable, never crash, hang or read without end.
#include "ChromiumFixture.h"
#include "PlistShapes.h"
#include "ReadFailure.h"
#include "SafariFixture.h"
#include "TempHome.h"

#include "TestDatabase.h"

#include "sources/ChromiumReader.h"
#include "sources/FaviconReader.h"
#include "sources/SQLiteSnapshot.h"
#include "sources/SafariReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace ChromiumFixture;

enum class Stand { fifo, zeroDevice, folder };

void putInPlace(const QString& path, Stand stand)
{
    QDir().mkpath(QFileInfo(path).path());
    switch (stand) {
    case Stand::fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Stand::zeroDevice: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); break;
    case Stand::folder: ASSERT_TRUE(QDir().mkpath(path)); break;
    }
}

TEST(HostileFiles, ReadsFailAtOnce)
{
    for (const Stand stand : {Stand::fifo, Stand::zeroDevice, Stand::folder}) {
        const TempHome home;
        const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me"));
        putInPlace(profileFolder(profile) + QStringLiteral("/History"), stand);
        putInPlace(profileFolder(profile) + QStringLiteral("/Bookmarks"), stand);
        putInPlace(SafariFixture::folder() + QStringLiteral("/Bookmarks.plist"), stand);
        putInPlace(SafariFixture::folder() + QStringLiteral("/History.db"), stand);

        EXPECT_EQ(readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); }).which(),
                  ReadError::Case::unreadable);
        EXPECT_EQ(readErrorOf([&] { ChromiumReader::bookmarks(profile); }).which(), ReadError::Case::unreadable);
        EXPECT_EQ(readErrorOf([&] { SafariReader::bookmarks(Source::safari()); }).which(), ReadError::Case::unreadable);
        EXPECT_EQ(readErrorOf([&] { SafariReader::history(Source::safari(), HistoryQuery::recent()); }).which(),
                  ReadError::Case::unreadable);
    }
}

TEST(HostileFiles, ALocalStateThatIsNoFileListsNoProfiles)
{
    for (const Stand stand : {Stand::fifo, Stand::zeroDevice}) {
        const TempHome home;
        QDir().mkpath(dataFolder(Source::Kind::chrome) + QStringLiteral("/Default"));
        putInPlace(dataFolder(Source::Kind::chrome) + QStringLiteral("/Local State"), stand);
        EXPECT_TRUE(ChromiumReader::profiles().isEmpty());
    }
}

TEST(HostileFiles, PropertyListsThatWouldOutgrowTheParserAreUnreadable)
{
    using namespace PlistShapes;
    // Nested far deeper than the parser can free (it recurses once a level), in both encodings, and
    // small binary lists that expand without end: every level refers to the next one twice, 2^40 nodes.
    constexpr int deep = 300000;
    QList<QByteArray> doubling;
    for (quint32 i = 1; i <= 40; ++i)
        doubling.append(array({i, i}));
    doubling.append(QByteArray("\x51x", 2));
    // A text of 1 MB that a thousand elements refer to: a copy each, 1 GB.
    const QList<QByteArray> copies = {array(QList<quint32>(1000, 1)), text(QByteArray(1 << 20, 'x'))};
    // An object that holds itself never ends either.
    const QList<QByteArray> cycle = {array({1}), array({0})};

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    for (const Case& c : {Case{"deep XML", xml(xmlChain(deep)), "nested deeper than 61440 levels"},
                          Case{"deep binary", binaryChain(100000), "nested deeper than 61440 levels"},
                          Case{"doubling binary", binary(doubling), "expands to more than 4194304 elements"},
                          Case{"copied text", binary(copies), "expands to more than 512 MB of text and data"},
                          Case{"cycle", binary(cycle), "not a property list"}}) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const QString path = SafariFixture::writeBookmarkBytes(c.bytes);
        const ReadError error = readErrorOf([] { SafariReader::bookmarks(Source::safari()); });
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.reason().contains(QLatin1StringView(c.reason))) << qPrintable(error.reason());
    }
}

TEST(HostileFiles, PropertyListsThatWouldTakeTheParserMinutesAreUnreadable)
{
    using namespace PlistShapes;
    // The parser's time grows with the depths of all binary elements added up (minutes for the chain
    // with a wide end; seconds for the bare chain 30,000 deep), and with the keys of one XML dictionary.
    const char* const deepInTotal = "nested more than 100000000 levels deep in total";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    for (const Case& c : {Case{"binary chain with a wide end", binaryChain(20000, 1000000), deepInTotal},
                          Case{"binary chain", binaryChain(30000), deepInTotal},
                          Case{"XML dictionary", xml(xmlDictionary(10001)), "holds more than 10000 keys"}}) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        SafariFixture::writeBookmarkBytes(c.bytes);
        const ReadError error = readErrorOf([] { SafariReader::bookmarks(Source::safari()); });
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_TRUE(error.reason().contains(QLatin1StringView(c.reason))) << qPrintable(error.reason());
    }
    // Just within the bounds, the same shapes parse (into lists that are no bookmark file).
    for (const QByteArray& admitted :
         {binaryChain(100, 999900), binaryChain(14000), xml("<array>" + xmlDictionary(10000) + "</array>")}) {
        const TempHome home;
        SafariFixture::writeBookmarkBytes(admitted);
        const ReadError error = readErrorOf([] { SafariReader::bookmarks(Source::safari()); });
        EXPECT_EQ(error.reason(), QStringLiteral("not a dictionary")) << admitted.size();
    }
}

TEST(HostileFiles, HugeFilesAreRefusedBeforeTheyAreRead)
{
    // Sparse: a terabyte that takes no room on disk.
    const auto makeHuge = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 40));
    };
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me"));
    const QString bookmarks = profileFolder(profile) + QStringLiteral("/Bookmarks");
    makeHuge(bookmarks);
    makeHuge(SafariFixture::folder() + QStringLiteral("/Bookmarks.plist"));
    for (const ReadError& error : {readErrorOf([&] { ChromiumReader::bookmarks(profile); }),
                                   readErrorOf([] { SafariReader::bookmarks(Source::safari()); })}) {
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.reason(), QStringLiteral("the file is larger than 512 MB"));
    }
    // A Local State of that size lists no profiles instead of ending the program.
    makeHuge(dataFolder(Source::Kind::chrome) + QStringLiteral("/Local State"));
    EXPECT_TRUE(ChromiumReader::profiles().isEmpty());
}

TEST(HostileFiles, EndlessQueriesAreCutOffAndLeaveNoCopyBehind)
{
    // Tables replaced by views over a query without end: one that never returns a row (the sort
    // waits for the end) and one that returns rows for ever, each holding a blob.
    const char* const endless = "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) ";
    struct Case {
        const char* name;
        const char* file;
        QString view;
        std::function<void(const Source&)> read;
        SQLiteSnapshot::Bounds bounds; // small, so that the test ends soon
        const char* reason;
    };
    const Case cases[] = {
        {"history",
         "History",
         QStringLiteral("CREATE VIEW urls AS %1 SELECT i AS id, 'https://a.example/' AS url, 't' AS title, "
                        "i AS last_visit_time, 1 AS visit_count, 0 AS hidden FROM r")
             .arg(QLatin1StringView(endless)),
         [](const Source& s) { ChromiumReader::history(s, HistoryQuery::recent()); },
         {std::chrono::milliseconds(200), qint64(1) << 30},
         "ran longer than 0.2 seconds"},
        {"favicons",
         "Favicons",
         QStringLiteral("CREATE VIEW favicon_bitmaps AS %1 SELECT i AS icon_id, randomblob(1000) AS image_data, "
                        "16 AS width FROM r; CREATE TABLE icon_mapping(page_url TEXT, icon_id INTEGER)")
             .arg(QLatin1StringView(endless)),
         [](const Source& s) { FaviconReader::chromium(s); },
         {std::chrono::seconds(60), qint64(4) << 20},
         "returned more than 4 MB"},
    };
    QTemporaryDir copies;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(copies.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me"));
        TestDatabase(profileFolder(profile) + u'/' + QLatin1StringView(c.file)).exec(c.view);
        SQLiteSnapshot::setBounds(c.bounds);

        const ReadError error = readErrorOf([&] { c.read(profile); });
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_TRUE(error.reason().contains(QLatin1StringView(c.reason))) << qPrintable(error.reason());
        EXPECT_EQ(QDir(copies.path()).entryList({QStringLiteral("Pellory-*")}, QDir::AllEntries), QStringList());
    }
    SQLiteSnapshot::setBounds({});
    qputenv("TMPDIR", oldTmp);
}

} // namespace
