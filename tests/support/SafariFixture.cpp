/*
 * Writes Safari's bookmark and history files where the program's own path functions look for them.
 * Bookmark trees are built as PlistValue nodes, encoded and written as bytes; the databases are
 * created through TestDatabase, which reports SQL errors as test failures. Every database writer
 * deletes the old file first, so a second call replaces the rows of the first. The paths follow
 * the current home folder, so that must be set up before any call.
 */
#include "SafariFixture.h"

#include "ChromiumFixture.h"
#include "TestDatabase.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Safari's own schema of the two tables the reader uses, with the index behind its latest-visit lookups.
const QLatin1StringView historyTables(
    "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT,url TEXT NOT NULL UNIQUE,"
    "domain_expansion TEXT NULL,visit_count INTEGER NOT NULL,daily_visit_counts BLOB NOT NULL,"
    "weekly_visit_counts BLOB NULL,autocomplete_triggers BLOB NULL,"
    "should_recompute_derived_visit_counts INTEGER NOT NULL,visit_count_score INTEGER NOT NULL);"
    "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "history_item INTEGER NOT NULL REFERENCES history_items(id) ON DELETE CASCADE,visit_time REAL NOT NULL,"
    "title TEXT NULL,load_successful BOOLEAN NOT NULL DEFAULT 1,http_non_get BOOLEAN NOT NULL DEFAULT 0,"
    "synthesized BOOLEAN NOT NULL DEFAULT 0,redirect_source INTEGER NULL UNIQUE,"
    "redirect_destination INTEGER NULL UNIQUE,origin INTEGER NOT NULL DEFAULT 0,"
    "generation INTEGER NOT NULL DEFAULT 0,attributes INTEGER NOT NULL DEFAULT 0,score INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX history_visits__last_visit ON history_visits (history_item, visit_time DESC, synthesized ASC);");

// Rows written here leave external_uuid NULL, which its UNIQUE constraint allows any number of
// times.
const QLatin1StringView profilesTable(
    "CREATE TABLE bookmarks (id INTEGER PRIMARY KEY AUTOINCREMENT,parent INTEGER,type INTEGER,"
    "subtype INTEGER DEFAULT 0,title TEXT,url TEXT,num_children INTEGER DEFAULT 0,order_index INTEGER NOT NULL,"
    "external_uuid TEXT UNIQUE,server_id TEXT,deleted INTEGER NOT NULL DEFAULT 0,extra_attributes BLOB);");

// An invalid QVariant is what TestDatabase::run binds as NULL. An empty string is still a valid
// one, so it is stored as empty text and not as a missing value.
QVariant optionalText(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

// Asking for a folder thus creates it on disk, which lets the writers open files in it without
// further steps.
QString made(const QString& path)
{
    QDir().mkpath(path);
    return path;
}
} // namespace

QString SafariFixture::folder()
{
    return made(Paths::safariFolder());
}

QString SafariFixture::container()
{
    return made(Paths::safariContainerFolder());
}

// A profile "A" gets "Profiles/A" inside the container folder.
QString SafariFixture::profileFolder(const QString& profileID)
{
    return made(container() + QStringLiteral("/Profiles/") + profileID);
}

// The title sits in the nested "URIDictionary", unlike a list's, which has its own "Title" key.
PlistValue SafariFixture::leaf(const QString& uuid, const QString& url, const QString& title,
                               const std::optional<QDateTime>& dateAdded)
{
    PlistValue out = PlistValue::dict({
        {"WebBookmarkType", PlistValue::text(QStringLiteral("WebBookmarkTypeLeaf"))},
        {"WebBookmarkUUID", PlistValue::text(uuid)},
        {"URLString", PlistValue::text(url)},
        {"URIDictionary", PlistValue::dict({{"title", PlistValue::text(title)}})},
    });
    // Without a date the key is left out altogether, which gives a bookmark whose date is unknown.
    if (dateAdded)
        out.set("dateAdded", PlistValue::date(*dateAdded));
    return out;
}

// The children are copied into the new node with their whole subtrees, so changing one afterwards
// does not change the list.
PlistValue SafariFixture::list(const QString& uuid, const QString& title, const QList<PlistValue>& children)
{
    return PlistValue::dict({
        {"WebBookmarkType", PlistValue::text(QStringLiteral("WebBookmarkTypeList"))},
        {"WebBookmarkUUID", PlistValue::text(uuid)},
        {"Title", PlistValue::text(title)},
        {"Children", PlistValue::array(children)},
    });
}

// The node comes by value, so the caller's own stays unchanged. An existing "Sync" entry is
// replaced as a whole, along with any other keys in it.
PlistValue SafariFixture::withServerID(PlistValue node, const QString& serverID)
{
    node.set("Sync", PlistValue::dict({{"ServerID", PlistValue::text(serverID)}}));
    return node;
}

// An ordinary list with the fixed identifier "Root" and an empty title.
PlistValue SafariFixture::top(const QList<PlistValue>& children)
{
    return list(QStringLiteral("Root"), QString(), children);
}

QByteArray SafariFixture::encoded(const PlistValue& value, Encoding encoding)
{
    return encoding == Encoding::binary ? value.binary() : value.xml();
}

QString SafariFixture::writeBookmarks(const PlistValue& top, Encoding encoding)
{
    return writeBookmarkBytes(encoded(top, encoding));
}

// Takes any bytes, so that a test can also write a file that is no valid property list.
QString SafariFixture::writeBookmarkBytes(const QByteArray& bytes)
{
    const QString path = folder() + QStringLiteral("/Bookmarks.plist");
    ChromiumFixture::writeFile(path, bytes);
    return path;
}

// Rows must satisfy the table's constraints: two items with the same id or the same url make the
// second insert fail the test, while the remaining rows are still written.
QString SafariFixture::writeHistoryDatabase(const QString& path, const QList<Item>& items, const QList<Visit>& visits)
{
    QDir().mkpath(QFileInfo(path).path());
    // The tables are created without IF NOT EXISTS, so they need a file that does not have them
    // yet.
    QFile::remove(path);
    TestDatabase db(path);
    db.exec(historyTables);
    // One transaction for all rows; otherwise SQLite would commit each insert on its own, which is
    // slow for long lists.
    db.exec(QStringLiteral("BEGIN"));
    // Items keep the ids the test chose, since visits name them in their item field. The columns
    // set to x'' and 0 are NOT NULL without a default, so they must be given.
    for (const Item& item : items)
        db.run(QStringLiteral("INSERT INTO history_items (id, url, visit_count, daily_visit_counts, "
                              "should_recompute_derived_visit_counts, visit_count_score) VALUES (?, ?, ?, x'', 0, 0)"),
               {item.id, item.url, item.visitCount});
    // Visits take their ids from the table, so in the fresh database they are numbered 1, 2, 3 in
    // list order.
    for (const Visit& visit : visits)
        db.run(QStringLiteral("INSERT INTO history_visits (history_item, visit_time, title) VALUES (?, ?, ?)"),
               {visit.item, visit.time, optionalText(visit.title)});
    db.exec(QStringLiteral("COMMIT"));
    return path;
}

QString SafariFixture::writeHistory(const QList<Item>& items, const QList<Visit>& visits)
{
    return writeHistoryDatabase(folder() + QStringLiteral("/History.db"), items, visits);
}

// The profile's folder is created on the way, whether or not writeProfiles has a row for it.
QString SafariFixture::writeProfileHistory(const QString& profileID, const QList<Item>& items,
                                           const QList<Visit>& visits)
{
    return writeHistoryDatabase(profileFolder(profileID) + QStringLiteral("/History.db"), items, visits);
}

QString SafariFixture::writeProfiles(const QList<ProfileRow>& rows)
{
    const QString path = container() + QStringLiteral("/SafariTabs.db");
    QFile::remove(path);
    TestDatabase db(path);
    db.exec(profilesTable);
    // Each row gets type 1 and no parent, and its id follows list order, independent of
    // orderIndex. That allows tests in which the two orders differ.
    for (const ProfileRow& row : rows)
        db.run(QStringLiteral("INSERT INTO bookmarks (type, subtype, title, order_index, server_id, deleted, "
                              "extra_attributes) VALUES (1, ?, ?, ?, ?, ?, ?)"),
               {row.subtype, optionalText(row.title), row.orderIndex, optionalText(row.serverID), row.deleted,
                row.extraAttributes});
    return path;
}

// The result fits ProfileRow::extraAttributes, where a QByteArray is stored as a blob.
QByteArray SafariFixture::favoritesAttributes(const QString& serverID, Encoding encoding)
{
    return encoded(PlistValue::dict({{"CustomFavoritesFolderServerID", PlistValue::text(serverID)}}), encoding);
}

// Only describes the source; the profile's row and history need writeProfiles and
// writeProfileHistory.
Source SafariFixture::profile(const QString& serverID, const QString& name, Source::SafariBookmarks bookmarks)
{
    return Source{Source::Kind::safari, serverID, name, std::move(bookmarks)};
}
