#pragma once
// Compares dates that may be absent: forward puts every dated row before the undated ones, reverse
// inverts the whole comparison (undated rows first).

#include "ui/rows/SortComparator.h"

#include <QDateTime>

#include <compare>
#include <optional>

struct OptionalDateComparator {
    SortOrder order = SortOrder::forward;

    std::weak_ordering compare(const std::optional<QDateTime>& lhs, const std::optional<QDateTime>& rhs) const;

    bool operator==(const OptionalDateComparator&) const = default;
};
