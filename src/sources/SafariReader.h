#pragma once
// Reads Safari's profiles ("SafariTabs.db"), bookmarks ("Bookmarks.plist") and history ("History.db").

#include "sources/BookmarkNode.h"
#include "sources/HistoryItem.h"
#include "sources/HistoryQuery.h"
#include "sources/Source.h"

#include <QList>
#include <QString>

namespace SafariReader {
// Safari's own folder and the folder holding one folder per Safari profile.
QString folder();
QString profilesFolder();
// The Safari sources, the default or "Personal" one first; never fails.
QList<Source> profiles();
// The source's part of Safari's bookmark tree as top-level folders; throws ReadError.
QList<BookmarkNode> bookmarks(const Source& source);
// One history search in the source's database; throws ReadError.
QList<HistoryItem> history(const Source& source, const HistoryQuery& query);
}
