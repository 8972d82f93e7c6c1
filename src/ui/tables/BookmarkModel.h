#pragma once
// The item model of the flat bookmark table: the published rows of a BookmarkTable, flat or in one section
// per site, with the cells of its columns (favicon and title, dimmed URL, dimmed folder path, date added,
// and the source with its browser's icon when every source is shown).

#include "ui/tables/BookmarkTable.h"
#include "ui/tables/LinkRowsModel.h"

class BookmarkModel : public LinkRowsModel<BookmarkTable, Bookmark, BookmarkColumn> {
    Q_OBJECT

public:
    BookmarkModel(BookmarkTable& table, const Library& library, QObject* parent = nullptr);

    static ColumnSpec spec(BookmarkColumn column);

protected:
    QVariant rowData(qsizetype position, int column, int role) const override;
};
