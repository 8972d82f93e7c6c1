/*
 * Builds the menu bar's content as plain values from a State, without touching a widget. Equal
 * states give equal menus, so a caller can rebuild them whenever the state changes.
 */
#include "ui/window/WindowCommands.h"

#include <QCoreApplication>

namespace {
QString text(const char* source)
{
    // The context is spelled out because a free function has no tr() of its own.
    return QCoreApplication::translate("WindowCommands", source);
}
} // namespace

QList<WindowCommands::Menu> WindowCommands::menus(const State& state)
{
    using Action = MenuEntry::Action;
    MenuEntry exportBookmarks = MenuEntry::button(text("Export Bookmarks…"), Action::exportBookmarks);
    exportBookmarks.enabled = state.hasExportAction;
    MenuEntry reload = MenuEntry::button(text("Reload"), Action::reload, QKeySequence(Qt::CTRL | Qt::Key_R));
    reload.enabled = !state.isLoading;

    QList<Menu> out{
        {text("&File"),
         {exportBookmarks, MenuEntry::separator(),
          MenuEntry::button(text("Settings…"), Action::openSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma)),
          MenuEntry::separator(),
          MenuEntry::button(text("Quit Pellory"), Action::quit, QKeySequence(Qt::CTRL | Qt::Key_Q))}},
        {text("&View"), {reload}},
    };
    // Help has no other entry, so without updates the whole menu is dropped, not shown empty.
    if (state.updatesAvailable)
        out.append({text("&Help"), {MenuEntry::button(text("Check for Updates…"), Action::checkForUpdates)}});
    return out;
}
