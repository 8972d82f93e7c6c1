#pragma once
// The stable sort every table applies to its rows. Each column's keys are worked out once per sort (a
// text column's as the rank of each distinct text in collation order), so that comparing two rows is a
// comparison of numbers even for tens of thousands of rows.

#include "ui/SortComparator.h"
#include "ui/SortField.h"

#include <QCollator>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

// The text collation of the tables: the user's locale, digits compared as numbers, case ignored.
QCollator textCollator();

// One column's keys for the rows of one sort, compared in the column's direction.
class SortKeys {
public:
    // The keys of rows 0..count-1, whose values field gives; long columns are worked out in parallel.
    SortKeys(SortOrder order, qsizetype count, const std::function<SortField(qsizetype row)>& field);

    // Negative when row a goes before row b, positive after, zero when this column finds them equal.
    int compare(qsizetype a, qsizetype b) const;

private:
    SortOrder order_;
    // Numbers, and texts as the rank of their collation key among the column's distinct texts.
    std::vector<qint64> numbers_;
    std::vector<std::optional<QDateTime>> dates_;
};

// The positions 0..count-1 in sorted order; positions every column finds equal keep their order.
std::vector<qsizetype> stableOrder(qsizetype count, const std::vector<SortKeys>& columns);

template <typename Row> QList<Row> sortedRows(QList<Row> rows, const RowOrder<Row>& order)
{
    if (order.isEmpty() || rows.size() < 2)
        return rows;
    std::vector<SortKeys> columns;
    columns.reserve(order.size());
    for (const auto& comparator : order) {
        columns.emplace_back(comparator.order, rows.size(), [&rows, column = comparator.column](qsizetype row) {
            return RowColumns<Row>::field(std::as_const(rows)[row], column);
        });
    }
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (qsizetype position : stableOrder(rows.size(), columns))
        sorted.append(std::move(rows[position]));
    return sorted;
}
