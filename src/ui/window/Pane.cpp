/*
 * Offers groupings by day to the history pane alone, and hashes a pane over the same two fields
 * that its equality compares.
 */
#include "ui/window/Pane.h"

#include <QHashFunctions>

QList<Grouping> Pane::groupings() const
{
    if (kind == Case::history)
        return {Grouping::day, Grouping::site, Grouping::none};
    return {Grouping::none, Grouping::site};
}

size_t qHash(const Pane& pane, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(pane.kind), pane.sourceID.has_value(), pane.sourceID.value_or(QString()));
}
