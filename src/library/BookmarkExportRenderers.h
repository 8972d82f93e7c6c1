#pragma once
// The three file layouts behind BookmarkExport::render. Each collects the file as a list of lines and
// joins it once at the end; each accepts any text and cannot fail.

#include "sources/Bookmark.h"
#include "sources/BookmarkNode.h"

#include <QList>
#include <QString>

namespace BookmarkExportRenderers {
// The Netscape bookmark-file layout that browsers import.
QString html(const QList<BookmarkNode>& tree);
// Headings for the upper two folder levels, one nested list below them.
QString markdown(const QList<BookmarkNode>& tree);
// One record per bookmark, with a header line and CRLF line ends.
QString csv(const QList<Bookmark>& flat);
} // namespace BookmarkExportRenderers
