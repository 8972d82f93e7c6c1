#pragma once
// The stable sort every table applies to its rows. Each column's keys are worked out once per sort (text
// columns as collation keys), so that comparing two rows is cheap even for tens of thousands of rows.

#include "ui/SortComparator.h"
#include "ui/SortField.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QList>

#include <optional>
#include <vector>

// The text collation of the tables: the user's locale, digits compared as numbers, case ignored.
QCollator textCollator();

// One column's keys for the rows of one sort, compared in the column's direction.
class SortKeys {
public:
    SortKeys(SortOrder order, qsizetype count);

    void append(const SortField& field, const QCollator& collator);
    // Negative when row a goes before row b, positive after, zero when this column finds them equal.
    int compare(qsizetype a, qsizetype b) const;

private:
    SortOrder order_;
    std::vector<QCollatorSortKey> texts_;
    std::vector<qint64> numbers_;
    std::vector<std::optional<QDateTime>> dates_;
};

// The positions 0..count-1 in sorted order; positions every column finds equal keep their order.
std::vector<qsizetype> stableOrder(qsizetype count, const std::vector<SortKeys>& columns);

template <typename Row> QList<Row> sortedRows(QList<Row> rows, const RowOrder<Row>& order)
{
    if (order.isEmpty() || rows.size() < 2)
        return rows;
    const QCollator collator = textCollator();
    std::vector<SortKeys> columns;
    columns.reserve(order.size());
    for (const auto& comparator : order) {
        SortKeys& keys = columns.emplace_back(comparator.order, rows.size());
        for (const Row& row : std::as_const(rows))
            keys.append(RowColumns<Row>::field(row, comparator.column), collator);
    }
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (qsizetype position : stableOrder(rows.size(), columns))
        sorted.append(std::move(rows[position]));
    return sorted;
}
