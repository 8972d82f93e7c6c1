#pragma once
// One column of a table as its header shows it: the id its layout is kept under, the header text, its
// widths, whether the user may hide it, and whether it takes the width the others leave (until the
// user gives it a width of their own).

#include <QList>
#include <QString>

struct ColumnSpec {
    QString id;
    QString header;
    int minimum = 40;
    int ideal = 100;
    bool hideable = true;
    bool fills = false;
};

// The specs of a table's columns, in the order shown; spec gives one column's.
template <typename Column, typename Spec> QList<ColumnSpec> columnSpecsOf(const QList<Column>& columns, Spec spec)
{
    QList<ColumnSpec> specs;
    specs.reserve(columns.size());
    for (const Column& column : columns)
        specs.append(spec(column));
    return specs;
}
