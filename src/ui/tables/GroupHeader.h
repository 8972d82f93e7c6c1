#pragma once
// The header row of a group of rows: its title, with the site's icon when the rows are grouped by site.

#include <QIcon>
#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

struct GroupHeader {
    QString title;
    std::optional<QString> site; // present when grouped by site; decides only whether an icon shows
    QImage image;                // that site's favicon; null when there is none

    QString text() const { return title; }
    // A null icon when there is no site, whatever the image.
    QIcon icon() const;
    // The display and decoration roles of the header's cell.
    QVariant data(int role) const;
};
