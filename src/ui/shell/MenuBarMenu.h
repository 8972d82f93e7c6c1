#pragma once
// The tray menu's content: open the main window, the latest visits across every enabled profile, when
// the library last finished loading, reload, settings, the update check and quit.

#include "ui/shell/MenuEntry.h"

#include <QDateTime>
#include <QList>
#include <QLocale>

#include <functional>

namespace MenuBarMenu {

// What the menu is built from, read from the library and the updater each time it is rebuilt.
struct State {
    QList<HistoryItem> menuRecent;
    QDateTime menuUpdated; // null: the library has not refreshed the menu since it started
    bool updatesAvailable = false;
    bool updateIsWaiting = false;
    // Whether a visit of the source can be opened here (its browser is found); none: every one can.
    std::function<bool(const Source&)> canOpen;
};

// The entries top to bottom; "Updated at" shows the time in the locale's short format.
QList<MenuEntry> items(const State& state, const QLocale& locale = QLocale());

// A title of more than 60 user-visible characters is cut to its first 58, trimmed of spaces and tabs
// at both ends and ended with "…"; shorter ones stay whole.
QString shortenedTitle(const QString& title);

} // namespace MenuBarMenu
