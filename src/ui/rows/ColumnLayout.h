#pragma once
// A table's column customisation and where it is kept: per column id whether the column is shown, its
// width and its position, as JSON data under one user-defaults key per table.

#include "library/Defaults.h"

#include <QMap>
#include <QString>

#include <optional>

struct ColumnState {
    bool shown = true;
    // None: the column's ideal width.
    std::optional<int> width;
    int position = 0;

    bool operator==(const ColumnState&) const = default;
};

// Columns without an entry are shown at their ideal width in their declared place; an empty
// customisation is the default layout.
struct ColumnCustomization {
    QMap<QString, ColumnState> columns;

    bool isEmpty() const { return columns.isEmpty(); }
    bool operator==(const ColumnCustomization&) const = default;
};

namespace ColumnLayout {
// The keys of the four tables.
inline const QString historyKey = QStringLiteral("columns.history");
inline const QString mostVisitedKey = QStringLiteral("columns.mostVisited");
inline const QString bookmarkSearchKey = QStringLiteral("columns.bookmarkSearch");
inline const QString bookmarkTreeKey = QStringLiteral("columns.bookmarkTree");

// The stored layout; the default layout when the key holds nothing, text, or data that does not decode.
ColumnCustomization load(const QString& key, const Defaults& defaults = Defaults());
void save(const ColumnCustomization& columns, const QString& key, Defaults& defaults);
void save(const ColumnCustomization& columns, const QString& key);

// The JSON form; decode gives none for anything that is not a layout.
QByteArray encode(const ColumnCustomization& columns);
std::optional<ColumnCustomization> decode(const QByteArray& data);
} // namespace ColumnLayout
