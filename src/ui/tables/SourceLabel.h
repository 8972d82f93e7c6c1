#pragma once
// A source's label on one line with its browser's icon, in the secondary text colour.

#include "sources/Source.h"

#include <QIcon>
#include <QString>
#include <QVariant>

struct SourceLabel {
    Source source;

    // The source's label, its line breaks made blanks so that it keeps to one line.
    QString text() const;
    QIcon icon() const;
    // The display, decoration, foreground and tool-tip roles of the label's cell.
    QVariant data(int role) const;
};
