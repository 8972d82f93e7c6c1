#pragma once
// Pops up a table's link menu, built afresh from the rows chosen now; nothing shows when it has no entries.

#include "ui/tables/LinkMenu.h"

class QPoint;
class QWidget;

namespace LinkMenuPopup {
// An empty onlySite is taken as one that does nothing. The menu deletes itself when it closes.
void show(LinkMenu links, QWidget* parent, const QPoint& globalPosition);
} // namespace LinkMenuPopup
