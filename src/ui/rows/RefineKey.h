#pragma once
// The identity of a table's recomputation: a change of any field restarts it. Built with an empty order
// and generation 0 it is the identity of the list on screen, which a re-sort or a reload keeps.

#include "ui/rows/Grouping.h"
#include "ui/rows/SortComparator.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

template <typename Row> struct RefineKey {
    std::optional<QString> sourceID;
    QString search;
    std::optional<QString> site;
    Grouping grouping = Grouping::none;
    RowOrder<Row> order;
    qint64 generation = 0;

    // The same key with an empty order and generation 0.
    RefineKey listIdentity() const { return {sourceID, search, site, grouping, {}, 0}; }

    bool operator==(const RefineKey&) const = default;
};

template <typename Row> size_t qHash(const RefineKey<Row>& key, size_t seed = 0) noexcept
{
    seed = qHashMulti(seed, key.sourceID.value_or(QString()), key.sourceID.has_value(), key.search,
                      key.site.value_or(QString()), key.site.has_value(), key.grouping, key.generation);
    for (const auto& comparator : key.order)
        seed = qHash(comparator, seed);
    return seed;
}
