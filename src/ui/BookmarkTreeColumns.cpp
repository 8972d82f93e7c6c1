/*
 * Builds the bookmark tree's column specs afresh on each call, so the headers are translated then;
 * the title column alone cannot be hidden.
 */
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

} // namespace BookmarkTreeColumns
