/*
 * Presents the rows, groups and columns of a BookmarkTable as a sectioned item model. Each
 * publication of the table leads to update(), which hands the new shape to the base class and
 * swaps in the model's own copies of the data. rowData() and sectionData() answer from these
 * copies, not from the table, so the answers match the shape last handed over.
 */
#include "ui/BookmarkModel.h"

#include "ui/GroupHeader.h"
#include "ui/LinkCells.h"
#include "ui/SectionedRows.h"
#include "ui/SourceLabel.h"
#include "ui/Symbols.h"

#include "library/Library.h"

#include <QBrush>

BookmarkModel::BookmarkModel(BookmarkTable& table, const Library& library, QObject* parent)
    : SectionedModel(static_cast<int>(table.columns().size()), parent), table_(table), library_(library),
      columns_(table.columns()), icons_(library)
{
    connect(&table_, &BookmarkTable::published, this, &BookmarkModel::update);
    // Fills the model at once, since publications made before the connection are not seen.
    update(true);
}

ColumnSpec BookmarkModel::spec(BookmarkColumn column)
{
    switch (column) {
    case BookmarkColumn::title: return {QStringLiteral("title"), tr("Title"), 160, 280, false};
    case BookmarkColumn::url: return {QStringLiteral("url"), tr("URL"), 160, 300, true};
    case BookmarkColumn::folder: return {QStringLiteral("folder"), tr("Folder"), 100, 180, true};
    case BookmarkColumn::dateAdded: return {QStringLiteral("added"), tr("Added"), 80, 100, true};
    case BookmarkColumn::source: return {QStringLiteral("source"), tr("Source"), 90, 150, true};
    }
    return {};
}

QList<ColumnSpec> BookmarkModel::columnSpecs() const
{
    return columnSpecsOf(columns_, &BookmarkModel::spec);
}

QVariant BookmarkModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return spec(columns_.at(section)).header;
}

void BookmarkModel::update(bool newList)
{
    SectionedRows<Bookmark> rows(table_.rows(), table_.groups());
    const QList<BookmarkColumn> columns = table_.columns();
    // The comparison with columns_ is made before the function below overwrites it, so changed
    // columns count as a new list. That function captures locals by reference and therefore has to
    // run before replace() returns.
    replace(
        std::move(rows.shape), newList || columns != columns_,
        [&] {
            shown_ = std::move(rows.shown);
            sections_ = table_.groups();
            columns_ = columns;
            // Icons come from the snapshot, which a publication may have replaced.
            icons_.clear();
        },
        static_cast<int>(columns.size()));
}

// position indexes shown_, the rows in display order, and is not a row number of the view. Roles a
// column has no answer for end in an empty QVariant.
QVariant BookmarkModel::rowData(qsizetype position, int column, int role) const
{
    const Bookmark& bookmark = shown_.at(position);
    switch (columns_.at(column)) {
    case BookmarkColumn::title:
        // Answered here because LinkCells is given only the title and could not know the site's
        // icon.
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

// A group header lives in column 0 alone. Its icon is served by the decoration role, and only for
// groups that have a site, which is why GroupHeader gets an empty image.
QVariant BookmarkModel::sectionData(qsizetype section, int column, int role) const
{
    if (column != 0)
        return {};
    const RowGroup<Bookmark>& group = sections_.at(section);
    if (role == Qt::DecorationRole)
        return group.site ? QVariant(icons_.icon(*group.site)) : QVariant();
    return GroupHeader{group.title, group.site, QImage()}.data(role);
}
