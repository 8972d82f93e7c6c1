#pragma once
// The sortable columns of the bookmark tree's rows and the value each column sorts by.

#include "ui/rows/SortComparator.h"
#include "ui/rows/SortField.h"

#include "sources/BookmarkNode.h"

enum class BookmarkNodeColumn { title, url, dateAdded };

template <> struct RowColumns<BookmarkNode> {
    using Column = BookmarkNodeColumn;
    static SortField field(const BookmarkNode& node, BookmarkNodeColumn column)
    {
        switch (column) {
        case BookmarkNodeColumn::title: return node.title;
        case BookmarkNodeColumn::url: return node.urlText();
        case BookmarkNodeColumn::dateAdded: return node.dateAdded;
        }
        return QString();
    }
};
