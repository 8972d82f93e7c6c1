#pragma once
// One titled section of a table's rows, as the day and site groupings build them.

#include <QList>
#include <QString>

#include <optional>

template <typename Row> struct RowGroup {
    // The header text; unique within one grouping's result, so it also identifies the section.
    QString title;
    // The site of a site section (its header shows the site's icon); none for day sections and "Other".
    std::optional<QString> site;
    // In the order the rows were handed to the grouping.
    QList<Row> rows;

    const QString& id() const { return title; }

    bool operator==(const RowGroup&) const = default;
};
