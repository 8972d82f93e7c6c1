#pragma once
// The rows of a table in the order shown (section after section, or the flat list) and the shape a
// SectionedModel takes for them.

#include "ui/rows/RowGroup.h"
#include "ui/tables/SectionedModel.h"

#include <QList>

template <typename Row> struct SectionedRows {
    QList<Row> shown;
    SectionedModel::Shape shape;

    // Empty groups: the rows as one flat list.
    SectionedRows(const QList<Row>& rows, const QList<RowGroup<Row>>& groups)
    {
        if (groups.isEmpty()) {
            shown = rows;
        } else {
            shown.reserve(rows.size());
            for (const RowGroup<Row>& group : groups) {
                shape.sections.append({group.id(), group.rows.size()});
                shown.append(group.rows);
            }
        }
        shape.rowIDs.reserve(shown.size());
        for (const Row& row : shown)
            shape.rowIDs.append(row.id);
    }
};
