#pragma once
// The cells every link row shows the same way, in the tables of history and bookmarks: the title with the
// site's icon, the dimmed URL, and a date added as the user's locale writes a short date with the month's
// abbreviated name.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace LinkCells {
// The title on one line, the full title as its tooltip (the site's icon comes from SiteIcons).
QVariant title(const QString& title, int role);
// The URL on one line, dimmed, with itself as its tooltip.
QVariant url(const QString& url, int role);
// Year, abbreviated month name and day in the user's locale; empty without a date.
QString dateAdded(const std::optional<QDateTime>& date);
// The text with its line breaks made blanks, so that a cell keeps to one line.
QString oneLine(QString text);
} // namespace LinkCells
