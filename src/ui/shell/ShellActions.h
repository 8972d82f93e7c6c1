#pragma once
// What the shell does for the menus' buttons: the application's windows, reloading, the update check
// and quitting. The tray menu and the main window's menu bar carry out their entries through it.

#include "ui/shell/MenuEntry.h"

#include <functional>

struct ShellActions {
    std::function<void()> openMainWindow;
    std::function<void(const HistoryItem&)> openVisit;
    std::function<void()> reload;
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;
    std::function<void()> exportBookmarks;
    std::function<void()> quit;

    // Carries out a chosen entry; entries without an action, or whose action is not set, do nothing.
    void perform(const MenuEntry& entry) const;
};
