#pragma once
// Renders menu entries into a real menu: buttons become actions, a submenu a nested menu, a
// separator a line and a text a greyed action. The menu's previous content is replaced.

#include "ui/shell/MenuEntry.h"

#include <QIcon>

#include <functional>

class QMenu;

namespace MenuRenderer {
using Choose = std::function<void(const MenuEntry&)>;
// The icon of a visit's entry: its source's browser.
using VisitIcon = std::function<QIcon(const Source&)>;

void fill(QMenu& menu, const QList<MenuEntry>& entries, const Choose& choose, const VisitIcon& visitIcon = {});
} // namespace MenuRenderer
