/*
 * Turns one cell of a history or bookmark row into a SortField, so that generic sorting code can
 * work on either row type through RowColumns. The alternative a column returns decides how it is
 * compared: texts by collation, numbers directly, dates with absent ones allowed.
 */
#pragma once
// The sortable columns of the history and the flat bookmark rows, and the value each column sorts by.

#include "ui/rows/SortComparator.h"
#include "ui/rows/SortField.h"

#include "sources/Bookmark.h"
#include "sources/HistoryItem.h"

enum class HistoryColumn { title, url, lastVisit, visitCount, source };
enum class BookmarkColumn { title, url, folder, dateAdded, source };

template <> struct RowColumns<HistoryItem> {
    using Column = HistoryColumn;
    // A column must give the same SortField alternative for every row, because SortKeys picks its
    // storage from row 0 and reads the others as that type.
    static SortField field(const HistoryItem& item, HistoryColumn column)
    {
        switch (column) {
        case HistoryColumn::title: return item.title;
        case HistoryColumn::url: return item.url;
        // As milliseconds the visit time is a plain qint64, so it sorts among the numbers rather
        // than the optional dates.
        case HistoryColumn::lastVisit: return item.lastVisit.toMSecsSinceEpoch();
        case HistoryColumn::visitCount: return item.visitCount;
        case HistoryColumn::source: return item.source.label();
        }
        return QString();
    }
};

template <> struct RowColumns<Bookmark> {
    using Column = BookmarkColumn;
    static SortField field(const Bookmark& bookmark, BookmarkColumn column)
    {
        switch (column) {
        case BookmarkColumn::title: return bookmark.title;
        case BookmarkColumn::url: return bookmark.url;
        case BookmarkColumn::folder: return bookmark.folder;
        case BookmarkColumn::dateAdded: return bookmark.dateAdded;
        case BookmarkColumn::source: return bookmark.source.label();
        }
        return QString();
    }
};
