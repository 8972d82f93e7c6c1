/*
 * Maps groupings to their stored names and back; the reverse lookup goes through allGroupings, so
 * a grouping missing there cannot be read back.
 */
#include "ui/rows/Grouping.h"

#include <QHashFunctions>

QList<Grouping> allGroupings()
{
    return {Grouping::none, Grouping::day, Grouping::site};
}

QString rawValue(Grouping grouping)
{
    switch (grouping) {
    case Grouping::none: return QStringLiteral("none");
    case Grouping::day: return QStringLiteral("day");
    case Grouping::site: return QStringLiteral("site");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<Grouping> groupingFromRawValue(const QString& raw)
{
    for (Grouping grouping : allGroupings()) {
        if (rawValue(grouping) == raw)
            return grouping;
    }
    return std::nullopt;
}

size_t qHash(Grouping grouping, size_t seed) noexcept
{
    return qHash(rawValue(grouping), seed);
}
