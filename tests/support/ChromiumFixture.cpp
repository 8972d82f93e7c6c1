/*
 * Writes browser profile data to disk as JSON files and SQLite databases. Paths grow from
 * dataFolder() through profileFolder(), which create what is missing, so a test can write a
 * profile's files in whatever order it likes. The JSON builders return plain objects for
 * writeLocalState() and writeBookmarks(), which hand the text to writeFile(); the two database
 * writers go through freshDatabase() instead. Each writer replaces its file whole, so a second
 * call for the same profile drops the earlier content.
 */
#include "ChromiumFixture.h"

#include "TestDatabase.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// url and title allow NULL, which lets a UrlRow leave either out; last_visit_time has no default,
// so an INSERT must name it.
const QLatin1StringView
    urlsTable("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,"
              "visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,"
              "last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);"
              "CREATE INDEX urls_url_index ON urls (url);");

const QLatin1StringView
    faviconTables("CREATE TABLE favicons(id INTEGER PRIMARY KEY,url LONGVARCHAR NOT NULL,icon_type INTEGER DEFAULT 1);"
                  "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,"
                  "last_updated INTEGER DEFAULT 0,image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0);"
                  "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR,icon_id INTEGER);");

// Clears the way for a new database and returns the same path. An old file has to go because the
// CREATE TABLE statements run next have no IF NOT EXISTS and would fail on tables already there.
QString freshDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    return path;
}
} // namespace

QString ChromiumFixture::dataFolder(Source::Kind kind)
{
    const QString path = kind == Source::Kind::edge ? Paths::edgeDataFolder() : Paths::chromeDataFolder();
    QDir().mkpath(path);
    return path;
}

Source ChromiumFixture::source(Source::Kind kind, const QString& profile, const QString& name)
{
    return Source{kind, profile, name, Source::SafariBookmarks::allExcept()};
}

QString ChromiumFixture::profileFolder(const Source& source)
{
    const QString path = dataFolder(source.kind) + u'/' + source.profile.value_or(QString());
    QDir().mkpath(path);
    return path;
}

void ChromiumFixture::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure ASSERT_TRUE returns from this function alone, so callers such as
    // writeOneProfile() carry on and still return their value; the test is marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

void ChromiumFixture::writeLocalState(Source::Kind kind, const QJsonObject& infoCache, bool makeFolders)
{
    const QString folder = dataFolder(kind);
    const QJsonObject profile{{QStringLiteral("info_cache"), infoCache}};
    const QJsonObject top{{QStringLiteral("profile"), profile}};
    writeFile(folder + QStringLiteral("/Local State"), QJsonDocument(top).toJson());
    // Without this step the listed profiles have no folder until profileFolder() is called for
    // them, which creates it.
    if (makeFolders) {
        for (const QString& key : infoCache.keys())
            QDir().mkpath(folder + u'/' + key);
    }
}

Source ChromiumFixture::writeOneProfile(Source::Kind kind, const QString& profile, const QString& name)
{
    // Local State is rewritten with this single entry, so several profiles of one kind need one
    // writeLocalState() call that lists them together.
    writeLocalState(kind, QJsonObject{{profile, profileEntry(name)}});
    return source(kind, profile, name);
}

QJsonObject ChromiumFixture::profileEntry(const QString& name)
{
    return QJsonObject{{QStringLiteral("name"), name}};
}

QJsonObject ChromiumFixture::link(const QString& id, const QString& name, const QString& url, const QString& dateAdded)
{
    QJsonObject node{{QStringLiteral("id"), id},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("type"), QStringLiteral("url")},
                     {QStringLiteral("url"), url}};
    // The default argument is a null string and leaves the key out; an empty string that is not
    // null is still written.
    if (!dateAdded.isNull())
        node.insert(QStringLiteral("date_added"), dateAdded);
    return node;
}

QJsonObject ChromiumFixture::folder(const QString& id, const QString& name, const QJsonArray& children)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), QStringLiteral("folder")},
                       {QStringLiteral("children"), children}};
}

void ChromiumFixture::writeBookmarks(const Source& source, const QJsonObject& roots)
{
    const QJsonObject top{{QStringLiteral("roots"), roots}, {QStringLiteral("version"), 1}};
    writeFile(profileFolder(source) + QStringLiteral("/Bookmarks"), QJsonDocument(top).toJson());
}

QString ChromiumFixture::writeHistory(const Source& source, const QList<UrlRow>& rows)
{
    const QString path = freshDatabase(profileFolder(source) + QStringLiteral("/History"));
    TestDatabase db(path);
    db.exec(urlsTable);
    // Without an open transaction, SQLite would commit each INSERT separately, which is slow for
    // long lists.
    db.exec(QStringLiteral("BEGIN"));
    for (const UrlRow& row : rows) {
        // The id is stored as given and must be unique: two rows left at UrlRow's default of 0
        // would clash on the primary key.
        db.run(QStringLiteral("INSERT INTO urls (id, url, title, visit_count, last_visit_time, hidden) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {row.id, TestDatabase::nullable(row.url), TestDatabase::nullable(row.title), row.visitCount,
                row.lastVisitTime, row.hidden});
    }
    db.exec(QStringLiteral("COMMIT"));
    return path;
}

// The favicons table is created but stays empty. No foreign key ties icon_id to it, so a bitmap
// and a mapping belong together just by carrying the same iconID.
QString ChromiumFixture::writeFavicons(const Source& source, const QList<Bitmap>& bitmaps,
                                       const QList<IconMapping>& mappings)
{
    const QString path = freshDatabase(profileFolder(source) + QStringLiteral("/Favicons"));
    TestDatabase db(path);
    db.exec(faviconTables);
    db.exec(QStringLiteral("BEGIN"));
    for (const Bitmap& bitmap : bitmaps) {
        // The width is bound twice, so a bitmap of width 32 is recorded as 32 by 32, whatever its
        // data holds.
        db.run(QStringLiteral("INSERT INTO favicon_bitmaps (icon_id, image_data, width, height) VALUES (?, ?, ?, ?)"),
               {bitmap.iconID, bitmap.data, bitmap.width, bitmap.width});
    }
    for (const IconMapping& mapping : mappings) {
        db.run(QStringLiteral("INSERT INTO icon_mapping (page_url, icon_id) VALUES (?, ?)"),
               {mapping.pageURL, mapping.iconID});
    }
    db.exec(QStringLiteral("COMMIT"));
    return path;
}

qint64 ChromiumFixture::chromiumTime(qint64 unixMilliseconds)
{
    // Moves the start from 1970 to 1601 while still in milliseconds, then scales to microseconds:
    // 1500 becomes 11644473601500 and then 11644473601500000.
    return (unixMilliseconds + 11644473600000LL) * 1000;
}
