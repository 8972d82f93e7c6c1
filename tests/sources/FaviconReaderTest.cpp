/*
 * Exercises FaviconReader against databases written to disk, for Chromium and for Safari. Each
 * test sets up a TempHome first, has a fixture write the database under it, calls the reader, and
 * compares the result through contents, which flattens the hash into a sorted map. The failure
 * tests call the reader through readErrorOf instead and check the error's case and path. They keep
 * two outcomes apart: a database that does not exist gives an empty result, while one that exists
 * but cannot be read gives an error.
 */
#include "ChromiumFixture.h"
#include "ReadFailure.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "sources/ChromiumReader.h"
#include "sources/FaviconReader.h"
#include "sources/ReadError.h"
#include "sources/SQLiteSnapshot.h"
#include "sources/SafariReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <unistd.h>

using namespace ChromiumFixture;

namespace {

QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

// Stops at the first NUL, so it suits text payloads only; bytes("") gives the empty image data
// that the bitmap test relies on.
QByteArray bytes(const char* text)
{
    return QByteArray(text);
}

// The map as sorted (site, payload) pairs, so that a failure prints readably.
std::map<std::string, std::string> contents(const QHash<QString, Favicon>& icons)
{
    // QHash iterates in no fixed order, hence the copy into std::map. The "data:" or "file:"
    // prefix makes a result of the wrong kind fail even when its payload matches.
    std::map<std::string, std::string> out;
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        const Favicon& icon = it.value();
        out[it.key().toStdString()] =
            icon.which == Favicon::Case::data ? "data:" + icon.bytes.toStdString() : "file:" + icon.filePath.toStdString();
    }
    return out;
}

// The copy folders of this process that exist now.
QStringList ownCopyFolders()
{
    // The process id keeps folders of test processes running in parallel out of the count, and the
    // closing dash keeps id 12 from matching the folders of 123.
    const QString prefix = QLatin1StringView(SQLiteSnapshot::folderPrefix) + QString::number(::getpid()) + u'-';
    // QDir sorts by name unless told otherwise, so two listings of the same folders compare equal.
    return QDir(QDir::tempPath()).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Only names the profile; each test creates the folder or database for it anew, after its TempHome
// is in place.
const Source profile = source(Source::Kind::chrome, QStringLiteral("Default"));

// The rule pinned down here: the narrowest bitmap at least 32 wide wins, and if none is that wide,
// the widest. Of 16, 64 and 32 that is 32; of 64, 48 and 16 it is 48; of 24, 24 and 128 it is 128,
// since both 24s fall short; of 16 and 24 it is 24.
TEST(ChromiumFavicons, OneBitmapPerIcon)
{
    TempHome home;
    writeFavicons(profile,
                  {
                      {1, bytes("w16"), 16}, {1, bytes("w64"), 64}, {1, bytes("w32"), 32}, // → 32
                      {2, bytes("w16"), 16}, {2, bytes("w24"), 24},                        // → widest below 32
                      {3, bytes("first32"), 32}, {3, bytes("second32"), 32},               // tie: first
                      {4, bytes("w64"), 64}, {4, bytes("w48"), 48}, {4, bytes("w16"), 16}, // → 48
                      {5, bytes(""), 64}, {5, bytes("w16"), 16},                           // empty data never chosen
                      {6, bytes(""), 32},                                                  // nothing to choose
                      {7, bytes("w24"), 24}, {7, bytes("w24b"), 24}, {7, bytes("w128"), 128},
                  },
                  {
                      {qs("https://one.example/"), 1},
                      {qs("https://two.example/"), 2},
                      {qs("https://three.example/"), 3},
                      {qs("https://four.example/"), 4},
                      {qs("https://five.example/"), 5},
                      {qs("https://six.example/"), 6},
                      {qs("https://seven.example/"), 7},
                      {qs("https://nothing.example/"), 99},
                  });
    // Two sites must be absent: six.example, whose only bitmap is empty, and nothing.example,
    // which maps to icon 99, for which no bitmap exists. five.example gets its 16 because the
    // empty 64 is passed over rather than winning on width.
    EXPECT_EQ(contents(FaviconReader::chromium(profile)), (std::map<std::string, std::string>{
                                                              {"one.example", "data:w32"},
                                                              {"two.example", "data:w24"},
                                                              {"three.example", "data:first32"},
                                                              {"four.example", "data:w48"},
                                                              {"five.example", "data:w16"},
                                                              {"seven.example", "data:w128"},
                                                          }));
}

TEST(ChromiumFavicons, SiteKeysFromPageURLs)
{
    TempHome home;
    const QString path = writeFavicons(profile, {{1, bytes("one"), 16}, {2, bytes("two"), 16}, {3, bytes("three"), 16}},
                                       {
                                           {qs("https://Shop.Example/a"), 1},
                                           {qs("https://www.shop.example:8443/b"), 2}, // same site, later row wins
                                           {qs("about:blank"), 1},                     // no host
                                           {qs("not a url at all"), 1},
                                           {qs("http://www./"), 3}, // an empty site name is kept
                                           {qs("https://www.www.example/"), 3},
                                       });
    // A NULL page must be skipped, not read as an empty site. This row comes last and later rows
    // win, so if it were kept under the empty key, "one" would replace the expected "three".
    TestDatabase(path).exec(QStringLiteral("INSERT INTO icon_mapping (page_url, icon_id) VALUES (NULL, 1)"));
    EXPECT_EQ(contents(FaviconReader::chromium(profile)), (std::map<std::string, std::string>{
                                                              {"shop.example", "data:two"},
                                                              {"", "data:three"},
                                                              {"www.example", "data:three"},
                                                          }));
}

TEST(ChromiumFavicons, MissingOrBrokenDatabase)
{
    {
        TempHome home;
        EXPECT_TRUE(FaviconReader::chromium(profile).isEmpty()); // no profile folder
        profileFolder(profile);
        EXPECT_TRUE(FaviconReader::chromium(profile).isEmpty()); // no "Favicons"
    }
    // Each case writes a file that exists but cannot be read as a favicon database; name labels
    // the failure output.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"not a database", [](const QString& path) { writeFile(path, QByteArray(2048, 'z')); }},
        {"no bitmaps table",
         [](const QString& path) {
             TestDatabase(path).exec(QStringLiteral("CREATE TABLE icon_mapping(page_url, icon_id)"));
         }},
        // The bitmaps were read; still no partial result comes back.
        {"no mapping table",
         [](const QString& path) {
             TestDatabase db(path);
             // The bitmap row is valid, so the read can fail only once it turns to icon_mapping.
             db.exec(QStringLiteral("CREATE TABLE favicon_bitmaps(icon_id, image_data, width);"
                                    "INSERT INTO favicon_bitmaps VALUES (1, x'01', 16)"));
         }},
    };
    for (const Case& c : cases) {
        // A fresh home for each case, so the file left by one case cannot affect the next.
        TempHome home;
        const QString path = profileFolder(profile) + QStringLiteral("/Favicons");
        c.make(path);
        // Taken before the read and compared after it: a failed read must remove its copy folder
        // too.
        const QStringList foldersBefore = ownCopyFolders();
        const ReadError error = readErrorOf([&] { FaviconReader::chromium(profile); });
        EXPECT_EQ(error.which(), ReadError::Case::unreadable) << c.name;
        EXPECT_EQ(error.path(), path) << c.name; // the database, not the copy
        EXPECT_EQ(ownCopyFolders(), foldersBefore) << c.name;
    }
}

TEST(ChromiumFavicons, RefusedProfileFolderIsNoAccess)
{
    // Root bypasses permission bits, so the locked folder would still open and no error would
    // come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads folders of mode 000";
    TempHome home;
    writeFavicons(profile, {{1, bytes("one"), 16}}, {{qs("https://one.example/"), 1}});
    const QString folder = ChromiumReader::folder(profile);
    // Declared outside the block so that it outlives the lock. It starts as unreadable, so the
    // noAccess check below can pass only if the read replaced it.
    ReadError error = ReadError::unreadable(QString(), QString());
    {
        const LockedFolder locked(folder);
        error = readErrorOf([&] { FaviconReader::chromium(profile); });
    }
    EXPECT_EQ(error.which(), ReadError::Case::noAccess);
    // The error names the database, although it is the folder that refuses access.
    EXPECT_EQ(error.path(), folder + QStringLiteral("/Favicons"));
}

// ---- Safari

struct SafariIcon {
    // Without a value, the url or uuid column is stored as NULL.
    std::optional<QString> url;
    std::optional<QString> uuid;
    // A larger value is newer.
    double timestamp = 0;
};

// Writes one row to page_url and one to icon_info for each icon, linked only by uuid, and returns
// the cache folder. Icons sharing a uuid therefore produce several icon_info rows for it, so give
// them the same timestamp to keep the outcome clear.
QString writeSafariFavicons(const QList<SafariIcon>& icons)
{
    const QString cache = SafariReader::folder() + QStringLiteral("/Favicon Cache");
    QDir().mkpath(cache);
    TestDatabase db(cache + QStringLiteral("/favicons.db"));
    db.exec(QStringLiteral("CREATE TABLE page_url (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT, url TEXT);"
                           "CREATE TABLE icon_info (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT, url TEXT, "
                           "timestamp REAL, width REAL, height REAL, has_generated_representations INTEGER)"));
    for (const SafariIcon& icon : icons) {
        db.run(QStringLiteral("INSERT INTO page_url (uuid, url) VALUES (?, ?)"),
               {TestDatabase::nullable(icon.uuid), TestDatabase::nullable(icon.url)});
        db.run(QStringLiteral("INSERT INTO icon_info (uuid, timestamp) VALUES (?, ?)"),
               {TestDatabase::nullable(icon.uuid), icon.timestamp});
    }
    return cache;
}

// news.example has two icons, and 700000000 beats 600000000 although the older row is inserted
// later. mail.example shares the older icon's uuid, so its expected file name is the one
// news.example would wrongly get if table order decided. Rows lacking a url, a uuid or a host
// yield nothing.
TEST(SafariFavicons, NewestIconPerSiteAsFileNamedByDigest)
{
    TempHome home;
    const QString cache = writeSafariFavicons({
        // Inserted newest first: the statement's order, not the table's, decides.
        {qs("https://www.news.example/"), qs("second"), 700000000.0},
        {qs("https://News.Example/older"), qs("6D1E2D8C-0C8B-4F0B-9E1A-3C5D7F9B2A41"), 600000000.0},
        {qs("https://mail.example/"), qs("6D1E2D8C-0C8B-4F0B-9E1A-3C5D7F9B2A41"), 600000000.0},
        {std::nullopt, qs("nourl"), 1.0},
        {qs("https://nouuid.example/"), std::nullopt, 1.0},
        {qs("about:blank"), qs("blank"), 1.0},
    });
    // Neither this folder nor any icon file is created, so the reader must return the path without
    // requiring the file to exist.
    const std::string folder = (cache + QStringLiteral("/favicons/")).toStdString();
    EXPECT_EQ(contents(FaviconReader::safari()), (std::map<std::string, std::string>{
                                                     {"news.example", "file:" + folder + "A9F0E61A137D86AA9DB53465E0801612"},
                                                     {"mail.example", "file:" + folder + "939A89E449BA358A099A6AA9898EB6C5"},
                                                 }));
}

TEST(SafariFavicons, MissingOrBrokenDatabase)
{
    TempHome home;
    EXPECT_TRUE(FaviconReader::safari().isEmpty());
    const QString cache = SafariReader::folder() + QStringLiteral("/Favicon Cache");
    // The icon folder alone, without favicons.db, still counts as having no icons.
    QDir().mkpath(cache + QStringLiteral("/favicons"));
    EXPECT_TRUE(FaviconReader::safari().isEmpty());

    // page_url has both columns here, which leaves the absent icon_info as the cause of the
    // failure.
    TestDatabase(cache + QStringLiteral("/favicons.db")).exec(QStringLiteral("CREATE TABLE page_url(url, uuid)"));
    const ReadError error = readErrorOf([] { FaviconReader::safari(); });
    EXPECT_EQ(error.which(), ReadError::Case::unreadable);
    EXPECT_EQ(error.path(), cache + QStringLiteral("/favicons.db"));
    // The reason must carry the detail of the failed statement, here the name of the table it
    // could not find.
    EXPECT_TRUE(error.reason().contains(qs("icon_info"))) << error.reason().toStdString();
}

} // namespace
