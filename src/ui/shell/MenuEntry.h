#pragma once
// One entry of a menu as plain data: what the tray menu and the main window's menu bar hold, built and
// tested without widgets and rendered into real menus by MenuRenderer.

#include "sources/HistoryItem.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

struct MenuEntry {
    enum class Kind { button, submenu, separator, text };
    // What choosing a button does; the menus' owners carry it out.
    enum class Action { none, openMainWindow, openVisit, reload, openSettings, checkForUpdates, exportBookmarks, quit };

    Kind kind = Kind::button;
    QString text;
    QKeySequence shortcut;
    Action action = Action::none;
    bool enabled = true;
    // openVisit: the visit to open (its icon is its source's browser).
    std::optional<HistoryItem> visit;
    // Shown when the pointer rests on the entry; empty: none.
    QString toolTip;
    // submenu: its entries.
    QList<MenuEntry> children;

    static MenuEntry button(QString text, Action action, QKeySequence shortcut = {});
    static MenuEntry submenu(QString text, QList<MenuEntry> children);
    static MenuEntry separator();
    // A greyed line that cannot be chosen.
    static MenuEntry greyed(QString text);

    // Over every field, the submenu's entries included.
    bool operator==(const MenuEntry& other) const;
};
