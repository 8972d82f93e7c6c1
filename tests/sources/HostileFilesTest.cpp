// Browser files replaced by things that are no files, or made to exhaust the program: each read must
// fail at once as unreadable, never crash, hang or read without end.
#include "ChromiumFixture.h"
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
#include <QtEndian>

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

// A binary property list of the given objects (each already encoded, references four bytes wide).
QByteArray binaryPlist(const QList<QByteArray>& objects)
{
    QByteArray bytes = "bplist00";
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        const quint32 offset = qToBigEndian(quint32(bytes.size()));
        offsets.append(reinterpret_cast<const char*>(&offset), 4);
        bytes += object;
    }
    const quint64 tableOffset = qToBigEndian(quint64(bytes.size()));
    bytes += offsets;
    const quint64 count = qToBigEndian(quint64(objects.size()));
    const quint64 top = 0;
    bytes += QByteArray(6, '\0') + char(4) + char(4);
    bytes.append(reinterpret_cast<const char*>(&count), 8);
    bytes.append(reinterpret_cast<const char*>(&top), 8);
    bytes.append(reinterpret_cast<const char*>(&tableOffset), 8);
    return bytes;
}

// An array object holding references to the given objects.
QByteArray arrayOf(const QList<quint32>& references)
{
    QByteArray object(1, char(0xA0 | references.size()));
    for (const quint32 reference : references) {
        const quint32 big = qToBigEndian(reference);
        object.append(reinterpret_cast<const char*>(&big), 4);
    }
    return object;
}

TEST(HostileFiles, PropertyListsThatWouldOutgrowTheParserAreUnreadable)
{
    // Nested far deeper than the parser can free (it recurses once a level), in both encodings, and a
    // small binary list whose every level refers to the next one twice: 2^40 nodes once expanded.
    constexpr int deep = 300000;
    QByteArray deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    deepXml += QByteArray("<array>").repeated(deep) + QByteArray("</array>").repeated(deep) + "</plist>";
    QList<QByteArray> nested;
    for (quint32 i = 1; i < 100000; ++i)
        nested.append(arrayOf({i}));
    nested.append(arrayOf({}));
    QList<QByteArray> doubling;
    for (quint32 i = 1; i <= 40; ++i)
        doubling.append(arrayOf({i, i}));
    doubling.append(QByteArray("\x51x", 2));
    // An object that holds itself never ends either.
    const QList<QByteArray> cycle = {arrayOf({1}), arrayOf({0})};

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    for (const Case& c : {Case{"deep XML", deepXml, "nested deeper than 50000 levels"},
                          Case{"deep binary", binaryPlist(nested), "nested deeper than 50000 levels"},
                          Case{"doubling binary", binaryPlist(doubling), "expands to more than 4194304 elements"},
                          Case{"cycle", binaryPlist(cycle), "not a property list"}}) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const QString path = SafariFixture::writeBookmarkBytes(c.bytes);
        const ReadError error = readErrorOf([] { SafariReader::bookmarks(Source::safari()); });
        EXPECT_EQ(error.which(), ReadError::Case::unreadable);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.reason().contains(QLatin1StringView(c.reason))) << qPrintable(error.reason());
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
        EXPECT_TRUE(error.reason().contains(QLatin1StringView("larger than"))) << qPrintable(error.reason());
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
