#pragma once
// The stable sort every table applies to its rows. Each column's keys are numbers worked out before the
// sort (a text column's as the rank of each distinct text in collation order), so that comparing two rows
// is a comparison of numbers even for tens of thousands of rows. RankedRows.h sorts the rows by them.

#include "ui/rows/SortComparator.h"
#include "ui/rows/SortField.h"

#include <QCollator>

#include <functional>
#include <optional>
#include <vector>

// The text collation of the tables: the user's locale, digits compared as numbers, case ignored.
QCollator textCollator();

// Each of rows 0..count-1's rank among the distinct texts field gives, in collation order; texts that
// collate equal share a rank. Long columns are worked out in parallel.
std::vector<qint64> collationRanks(qsizetype count, const std::function<SortField(qsizetype row)>& field);

// One column's keys for the rows of one sort, compared in the column's direction.
class SortKeys {
public:
    // The keys of rows 0..count-1, whose values field gives.
    SortKeys(SortOrder order, qsizetype count, const std::function<SortField(qsizetype row)>& field);
    // Keys already worked out as numbers, such as a text column's ranks over a longer list.
    SortKeys(SortOrder order, std::vector<qint64> numbers);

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
