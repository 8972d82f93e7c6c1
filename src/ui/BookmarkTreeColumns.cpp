#include "ui/BookmarkTreeColumns.h"

#include <QCoreApplication>

namespace BookmarkTreeColumns {

QList<ColumnSpec> specs()
{
    return {
        {QStringLiteral("title"), QCoreApplication::translate("BookmarkTree", "Title"), 200, 340, false},
        {QStringLiteral("url"), QCoreApplication::translate("BookmarkTree", "URL"), 160, 320, true},
        {QStringLiteral("added"), QCoreApplication::translate("BookmarkTree", "Added"), 80, 100, true},
    };
}

SortComparator<BookmarkNode> comparator(const QString& column, Qt::SortOrder order)
{
    if (column == u"url")
        return {column, order,
                [](const BookmarkNode& a, const BookmarkNode& b) { return compareText(a.urlText(), b.urlText()); }};
    if (column == u"added")
        return {column, order, [](const BookmarkNode& a, const BookmarkNode& b) {
                    return OptionalDateComparator{}.compare(a.dateAdded, b.dateAdded);
                }};
    return {QStringLiteral("title"), order,
            [](const BookmarkNode& a, const BookmarkNode& b) { return compareText(a.title, b.title); }};
}

} // namespace BookmarkTreeColumns
