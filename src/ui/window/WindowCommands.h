#pragma once
// The main window's menu bar, the home here of the commands that the application menu holds
// elsewhere: File (export, settings, quit), View (reload) and Help (the update check, when offered).

#include "ui/shell/MenuEntry.h"

namespace WindowCommands {

struct State {
    bool hasExportAction = false; // the window offers an export now
    bool isLoading = false;       // the library is loading
    bool updatesAvailable = false;
};

struct Menu {
    QString title;
    QList<MenuEntry> entries;
    bool operator==(const Menu&) const = default;
};

// The menus left to right; a menu without entries is left out.
QList<Menu> menus(const State& state);

} // namespace WindowCommands
