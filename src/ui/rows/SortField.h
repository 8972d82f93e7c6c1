#pragma once
// The value a row shows in one sortable column: a text (compared as a file browser does), a number, or
// a date that may be absent.

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

using SortField = std::variant<QString, qint64, std::optional<QDateTime>>;
