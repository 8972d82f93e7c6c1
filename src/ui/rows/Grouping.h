#pragma once
// How a table splits its rows into sections. The raw values are what the window keeps per pane.

#include <QList>
#include <QString>

#include <optional>

enum class Grouping { none, day, site };

// Every grouping, in declaration order.
QList<Grouping> allGroupings();
QString rawValue(Grouping grouping);
// Exactly the three raw values, compared as exact text; anything else gives none.
std::optional<Grouping> groupingFromRawValue(const QString& raw);

size_t qHash(Grouping grouping, size_t seed = 0) noexcept;
