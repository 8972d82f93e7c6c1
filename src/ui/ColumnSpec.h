#pragma once
// One column of a table as its header shows it: the id its layout is kept under, the header text, its
// widths and whether the user may hide it.

#include <QList>
#include <QString>

struct ColumnSpec {
    QString id;
    QString title;
    int minimumWidth = 40;
    int idealWidth = 100;
    bool canHide = true;
};
