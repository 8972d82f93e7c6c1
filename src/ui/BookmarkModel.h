#pragma once
// The item model of the flat bookmark table: the published rows of a BookmarkTable, flat or in one section
// per site, with the cells of its columns (favicon and title, dimmed URL, dimmed folder path, date added,
// and the source with its browser's icon when every source is shown).

#include "ui/BookmarkTable.h"
#include "ui/ColumnSpec.h"
#include "ui/SectionedModel.h"
#include "ui/SiteIcons.h"

class Library;

class BookmarkModel : public SectionedModel {
    Q_OBJECT

public:
    BookmarkModel(BookmarkTable& table, const Library& library, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<BookmarkColumn>& columns() const { return columns_; }
    QList<ColumnSpec> columnSpecs() const;
    // The rows in the order shown: section after section.
    const QList<Bookmark>& shownRows() const { return shown_; }

    static ColumnSpec spec(BookmarkColumn column);

protected:
    QVariant rowData(qsizetype position, int column, int role) const override;
    QVariant sectionData(qsizetype section, int column, int role) const override;

private:
    void update(bool newList);

    BookmarkTable& table_;
    const Library& library_;
    QList<BookmarkColumn> columns_;
    QList<Bookmark> shown_;
    QList<RowGroup<Bookmark>> sections_;
    SiteIcons icons_;
};
