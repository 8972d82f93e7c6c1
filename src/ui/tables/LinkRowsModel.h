#pragma once
// What the item models of the history table and the flat bookmark table share: the table's published
// rows and sections taken in on every publication, the columns it shows with their header texts, and the
// section rows headed by the site's icon. A subclass serves the cells of its own columns.

#include "ui/rows/ColumnSpec.h"
#include "ui/rows/RowGroup.h"
#include "ui/tables/GroupHeader.h"
#include "ui/tables/SectionedModel.h"
#include "ui/tables/SectionedRows.h"
#include "ui/tables/SiteIcons.h"

#include <QList>

class Library;

template <typename Table, typename Row, typename Column> class LinkRowsModel : public SectionedModel {
public:
    using Spec = ColumnSpec (*)(Column);

    const QList<Column>& columns() const { return columns_; }
    QList<ColumnSpec> columnSpecs() const { return columnSpecsOf(columns_, spec_); }
    // The rows in the order shown: section after section.
    const QList<Row>& shownRows() const { return shown_; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
            return {};
        return spec_(columns_.at(section)).header;
    }

protected:
    LinkRowsModel(Table& table, const Library& library, Spec spec, QObject* parent)
        : SectionedModel(static_cast<int>(table.columns().size()), parent), table_(table), spec_(spec),
          columns_(table.columns()), icons_(library)
    {
        connect(&table_, &Table::published, this, &LinkRowsModel::update);
        update(true);
    }

    // Called while the new rows are swapped in, for what a subclass keeps per publication.
    virtual void rowsReplaced() {}

    QVariant sectionData(qsizetype section, int column, int role) const override
    {
        if (column != 0)
            return {};
        const RowGroup<Row>& group = sections_.at(section);
        // The header's icon is the site's, taken from the cache the rows use.
        if (role == Qt::DecorationRole)
            return group.site ? QVariant(icons_.icon(*group.site)) : QVariant();
        return GroupHeader{group.title, group.site, QImage()}.data(role);
    }

    Table& table_;
    Spec spec_;
    QList<Column> columns_;
    QList<Row> shown_;
    QList<RowGroup<Row>> sections_;
    SiteIcons icons_;

private:
    void update(bool newList)
    {
        SectionedRows<Row> rows(table_.rows(), table_.groups());
        const QList<Column> columns = table_.columns();
        replace(
            std::move(rows.shape), newList || columns != columns_,
            [&] {
                shown_ = std::move(rows.shown);
                sections_ = table_.groups();
                columns_ = columns;
                // Icons come from the snapshot, which a publication may have replaced.
                icons_.clear();
                rowsReplaced();
            },
            static_cast<int>(columns.size()));
    }
};
