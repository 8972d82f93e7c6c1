#pragma once
// A table's sort order: an ordered list of (column, direction). The first comparator decides; rows it
// finds equal go to the next one. Two orders are equal when every element is equal.

#include <QHashFunctions>
#include <QList>

enum class SortOrder { forward, reverse };

template <typename Column> struct SortComparator {
    Column column{};
    SortOrder order = SortOrder::forward;

    bool operator==(const SortComparator&) const = default;
};

// Each row type names its sortable columns and how a row yields each column's value (RowColumns.h).
template <typename Row> struct RowColumns;

template <typename Row> using RowOrder = QList<SortComparator<typename RowColumns<Row>::Column>>;

// The order after a click on a column header: the clicked column leads; a second click on the column
// that already leads reverses its direction. The others stay behind it as tie-breakers.
template <typename Column>
QList<SortComparator<Column>> clickedColumn(QList<SortComparator<Column>> order, Column column)
{
    if (!order.isEmpty() && order.first().column == column) {
        SortComparator<Column>& lead = order.first();
        lead.order = lead.order == SortOrder::forward ? SortOrder::reverse : SortOrder::forward;
        return order;
    }
    order.removeIf([column](const SortComparator<Column>& comparator) { return comparator.column == column; });
    order.prepend({column, SortOrder::forward});
    return order;
}

template <typename Column> size_t qHash(const SortComparator<Column>& comparator, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(comparator.column), static_cast<int>(comparator.order));
}
