#pragma once
// Builders of Safari's files under the current home folder (see TempHome): "Bookmarks.plist", the default
// "History.db", the profile database "SafariTabs.db" and one "History.db" per profile.

#include "PlistValue.h"

#include "sources/Source.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace SafariFixture {

// Safari's folder, its container folder and a profile's folder as the program finds them, created when
// missing.
QString folder();
QString container();
QString profileFolder(const QString& profileID);

// Bookmark dictionaries as "Bookmarks.plist" holds them.
PlistValue leaf(const QString& uuid, const QString& url, const QString& title,
                const std::optional<QDateTime>& dateAdded = {});
PlistValue list(const QString& uuid, const QString& title, const QList<PlistValue>& children);
// The node with "Sync" → "ServerID" set.
PlistValue withServerID(PlistValue node, const QString& serverID);
// The top-level dictionary of the file.
PlistValue top(const QList<PlistValue>& children);

enum class Encoding { xml, binary };
QByteArray encoded(const PlistValue& value, Encoding encoding);
// Writes "Bookmarks.plist" in the given encoding, or the bytes as they are; returns its path.
QString writeBookmarks(const PlistValue& top, Encoding encoding = Encoding::xml);
QString writeBookmarkBytes(const QByteArray& bytes);

// Rows of history_items and history_visits; a NULL title is a missing one.
struct Item {
    qint64 id = 0;
    QString url;
    qint64 visitCount = 0;
};
struct Visit {
    qint64 item = 0;
    double time = 0; // seconds since 2001-01-01 00:00:00 UTC
    std::optional<QString> title;
};
// Creates a History.db at path with Safari's history tables holding the rows; returns the path.
QString writeHistoryDatabase(const QString& path, const QList<Item>& items, const QList<Visit>& visits);
// The same as the default source's "History.db", or as a profile's.
QString writeHistory(const QList<Item>& items, const QList<Visit>& visits);
QString writeProfileHistory(const QString& profileID, const QList<Item>& items, const QList<Visit>& visits);

// One row of the bookmarks table of "SafariTabs.db"; subtype 2 marks a profile.
struct ProfileRow {
    std::optional<QString> title;
    std::optional<QString> serverID;
    QVariant extraAttributes; // QByteArray for a blob, QVariant() for NULL
    qint64 orderIndex = 0;
    qint64 subtype = 2;
    qint64 deleted = 0;
};
// Creates "SafariTabs.db" holding the rows; returns its path.
QString writeProfiles(const QList<ProfileRow>& rows);
// "extra_attributes" naming the profile's favourites folder.
QByteArray favoritesAttributes(const QString& serverID, Encoding encoding = Encoding::binary);
// The source that a profile row of that server id and title becomes.
Source profile(const QString& serverID, const QString& name, Source::SafariBookmarks bookmarks);

} // namespace SafariFixture
