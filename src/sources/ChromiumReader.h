#pragma once
// Reads what Chrome and Edge keep for each profile: "Local State", "Bookmarks" and "History".

#include "sources/BookmarkNode.h"
#include "sources/HistoryItem.h"
#include "sources/HistoryQuery.h"
#include "sources/Source.h"

#include <QHash>
#include <QList>
#include <QString>

namespace ChromiumReader {
// The data folder of each Chromium browser (no entry for Safari).
const QHash<Source::Kind, QString>& folders();
// The data folder followed by the source's profile folder name.
QString folder(const Source& source);
// Chrome's profiles followed by Edge's, each sorted; never fails.
QList<Source> profiles();
// The non-empty top-level folders of the profile's bookmark tree; throws ReadError.
QList<BookmarkNode> bookmarks(const Source& source);
// One history search in the profile's database; throws ReadError.
QList<HistoryItem> history(const Source& source, const HistoryQuery& query);
}
