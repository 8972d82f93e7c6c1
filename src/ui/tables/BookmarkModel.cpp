/*
 * Supplies the flat bookmark table's column descriptions and cell contents. A cell is found by row
 * position and column index, and the column's kind then picks the helper that answers for the
 * requested role. Roles that a column does not handle yield an empty QVariant.
 */
#include "ui/tables/BookmarkModel.h"

#include "ui/Symbols.h"
#include "ui/tables/LinkCells.h"
#include "ui/tables/SourceLabel.h"

#include "library/Library.h"

#include <QBrush>

BookmarkModel::BookmarkModel(BookmarkTable& table, const Library& library, QObject* parent)
    : LinkRowsModel(table, library, &BookmarkModel::spec, parent)
{
}

ColumnSpec BookmarkModel::spec(BookmarkColumn column)
{
    switch (column) {
    case BookmarkColumn::title: return {QStringLiteral("title"), tr("Title"), 160, 280, false, true};
    case BookmarkColumn::url: return {QStringLiteral("url"), tr("URL"), 160, 300, true};
    case BookmarkColumn::folder: return {QStringLiteral("folder"), tr("Folder"), 100, 180, true};
    case BookmarkColumn::dateAdded: return {QStringLiteral("added"), tr("Added"), 80, 100, true};
    case BookmarkColumn::source: return {QStringLiteral("source"), tr("Source"), 90, 150, true};
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new column lacks a case.
    return {};
}

QVariant BookmarkModel::rowData(qsizetype position, int column, int role) const
{
    const Bookmark& bookmark = shown_.at(position);
    // The index counts the columns now present, which vary with the source filter, so it is looked
    // up and not cast to the enum.
    switch (columns_.at(column)) {
    case BookmarkColumn::title:
        // The icon depends on the bookmark's site, not its title, so this role is answered before
        // the title helper sees it.
        if (role == Qt::DecorationRole)
            return icons_.icon(bookmark.site);
        return LinkCells::title(bookmark.title, role);
    case BookmarkColumn::url: return LinkCells::url(bookmark.url, role);
    case BookmarkColumn::folder:
        if (role == Qt::DisplayRole)
            return LinkCells::oneLine(bookmark.folder);
        if (role == Qt::ForegroundRole)
            return QBrush(Symbols::color(Symbols::Tone::secondary));
        break;
    case BookmarkColumn::dateAdded:
        if (role == Qt::DisplayRole)
            return LinkCells::dateAdded(bookmark.dateAdded);
        break;
    case BookmarkColumn::source: return SourceLabel{bookmark.source}.data(role);
    }
    return {};
}
