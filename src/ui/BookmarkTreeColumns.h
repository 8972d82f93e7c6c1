#pragma once
// The bookmark tree's columns, in their order, and the comparator each sorts by.

#include "ui/BookmarkDeps.h"

#include "sources/BookmarkNode.h"

#include <QList>
#include <QString>

namespace BookmarkTreeColumns {
enum Column { title, url, added };
// Where the tree keeps its column layout.
inline constexpr char16_t layoutKey[] = u"columns.bookmarkTree";
QList<ColumnSpec> specs();
// The comparator of the column with that customisation id (the title's for an unknown one).
SortComparator<BookmarkNode> comparator(const QString& column, Qt::SortOrder order);
} // namespace BookmarkTreeColumns
