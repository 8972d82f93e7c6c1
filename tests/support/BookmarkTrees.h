#pragma once
// A bookmark tree with the awkward cases every export format must survive, shared by the export tests.

#include "sources/BookmarkNode.h"

#include <QDateTime>
#include <QList>

namespace BookmarkTrees {
Source chrome(const QString& profile, const QString& name);
QDateTime at(qint64 msecsSince1970);
BookmarkNode link(const QString& title, std::optional<QString> url, std::optional<QDateTime> added = {});
BookmarkNode folder(const QString& title, QList<BookmarkNode> children, bool isBar = false);
inline constexpr qint64 may2024 = 1714566896789; // 2024-05-01T12:34:56.789Z
// One source's tree with the awkward cases: markup characters, line breaks, a combining mark after a
// quotation mark, empty folders, missing urls and dates, dates on both sides of 1970, deep nesting,
// and a top-level folder whose subfolder comes before its link.
QList<BookmarkNode> awkwardTree();
} // namespace BookmarkTrees
