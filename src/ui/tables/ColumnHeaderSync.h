#pragma once
// What every table view tells its header after the table changed: the sort indicator on the leading column
// of the order, and the columns anew when the table's columns changed (another source adds or drops one).

#include "ui/rows/ColumnSpec.h"
#include "ui/rows/SortComparator.h"
#include "ui/tables/ColumnHeader.h"

#include <QList>

namespace ColumnHeaderSync {

// No indicator for an empty order (the browsers' own order).
template <typename Column>
void showLeadingColumn(ColumnHeader& header, const QList<SortComparator<Column>>& order, const QList<Column>& columns)
{
    const int logical = order.isEmpty() ? -1 : static_cast<int>(columns.indexOf(order.first().column));
    header.showSortIndicator(logical, order.isEmpty() ? SortOrder::forward : order.first().order);
}

// True when the header took new columns (with the stored layout); shown then holds them.
template <typename Column>
bool followColumns(ColumnHeader& header, QList<Column>& shown, const QList<Column>& now, const QList<ColumnSpec>& specs)
{
    if (now == shown)
        return false;
    shown = now;
    header.setColumns(specs);
    return true;
}

} // namespace ColumnHeaderSync
