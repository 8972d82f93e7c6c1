/*
 * Compares two optional dates by their instants in milliseconds, ranking absent ones last before
 * the order is applied.
 */
#include "ui/rows/OptionalDateComparator.h"

std::weak_ordering OptionalDateComparator::compare(const std::optional<QDateTime>& lhs,
                                                   const std::optional<QDateTime>& rhs) const
{
    std::weak_ordering forward = std::weak_ordering::equivalent;
    if (lhs && rhs)
        forward = lhs->toMSecsSinceEpoch() <=> rhs->toMSecsSinceEpoch();
    else if (lhs)
        forward = std::weak_ordering::less;
    else if (rhs)
        forward = std::weak_ordering::greater;
    // Comparing 0 with the result swaps less and greater.
    return order == SortOrder::forward ? forward : 0 <=> forward;
}
