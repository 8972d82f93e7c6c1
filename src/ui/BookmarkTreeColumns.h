#pragma once
// The bookmark tree's columns, in their order: header, customisation id, widths, whether it can be hidden.

#include "ui/BookmarkDeps.h"

#include <QList>

namespace BookmarkTreeColumns {
QList<ColumnSpec> specs();
} // namespace BookmarkTreeColumns
