#pragma once
// Builders of Chrome and Edge data folders under the current home folder (see TempHome): "Local State",
// a profile's "Bookmarks", its "History" database with the urls table and its "Favicons" database.

#include "sources/Source.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace ChromiumFixture {

// The browser's data folder as the program finds it, created when missing.
QString dataFolder(Source::Kind kind);
// A Chrome or Edge source for the profile folder name.
Source source(Source::Kind kind, const QString& profile, const QString& name = QStringLiteral("Person 1"));
// The profile's folder, created when missing.
QString profileFolder(const Source& source);

// Writes bytes to the file at path, creating its folder.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes "Local State" whose "profile" → "info_cache" is the object given; with makeFolders, each key's
// profile folder is created too.
void writeLocalState(Source::Kind kind, const QJsonObject& infoCache, bool makeFolders = true);
// One "info_cache" entry with just a "name".
QJsonObject profileEntry(const QString& name);
// Writes a "Local State" that lists the one profile (its folder created) and returns its source.
Source writeOneProfile(Source::Kind kind, const QString& profile, const QString& name);

// Bookmark nodes as the "Bookmarks" file holds them; dateAdded in Chromium microseconds, as text.
QJsonObject link(const QString& id, const QString& name, const QString& url, const QString& dateAdded = {});
QJsonObject folder(const QString& id, const QString& name, const QJsonArray& children);
// Writes the profile's "Bookmarks" with these roots ("bookmark_bar", "other", "synced", …).
void writeBookmarks(const Source& source, const QJsonObject& roots);

// One row of the urls table; a missing url or title is stored as NULL.
struct UrlRow {
    qint64 id = 0;
    std::optional<QString> url;
    std::optional<QString> title;
    qint64 lastVisitTime = 0; // microseconds since 1601-01-01 UTC
    qint64 visitCount = 0;
    qint64 hidden = 0;
};
// Creates the profile's "History" with Chrome's urls table holding the rows; returns its path.
QString writeHistory(const Source& source, const QList<UrlRow>& rows);

struct Bitmap {
    qint64 iconID = 0;
    QByteArray data; // empty bytes are stored as an empty blob
    qint64 width = 0;
};
struct IconMapping {
    QString pageURL;
    qint64 iconID = 0;
};
// Creates the profile's "Favicons" with the tables favicons, favicon_bitmaps and icon_mapping, rows
// in the order given; returns its path.
QString writeFavicons(const Source& source, const QList<Bitmap>& bitmaps, const QList<IconMapping>& mappings);

// Chromium's time value (microseconds since 1601-01-01 UTC) of a moment given in Unix milliseconds.
qint64 chromiumTime(qint64 unixMilliseconds);

} // namespace ChromiumFixture
