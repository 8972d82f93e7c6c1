/*
 * Keeps the menu bar in step with the library, the updater and the window's export. A change of
 * loading, the opening of a menu or a direct call leads to refresh(), which compares the new state
 * with the one last shown and refills the menus only if they differ.
 */
#include "ui/window/WindowMenus.h"

#include "library/Library.h"
#include "ui/shell/MenuRenderer.h"
#include "ui/shell/Updater.h"

#include <QMenu>
#include <QMenuBar>

WindowMenus::WindowMenus(QMenuBar& bar, Library& library, Updater& updater, std::function<bool()> hasExportAction,
                         ShellActions actions, QObject* parent)
    : QObject(parent), bar_(bar), library_(library), updater_(updater), hasExportAction_(std::move(hasExportAction)),
      actions_(std::move(actions))
{
    connect(&library_, &Library::isLoadingChanged, this, &WindowMenus::refresh);
    refresh();
}

WindowCommands::State WindowMenus::state() const
{
    // An empty callback counts as nothing to export.
    return {hasExportAction_ && hasExportAction_(), library_.isLoading(), updater_.isAvailable()};
}

void WindowMenus::refresh()
{
    const WindowCommands::State now = state();
    // built_ lets the first call through even when the state equals a default State.
    if (built_ && now.hasExportAction == shown_.hasExportAction && now.isLoading == shown_.isLoading &&
        now.updatesAvailable == shown_.updatesAvailable)
        return;
    built_ = true;
    shown_ = now;
    // The menus stay (an open one keeps its place); their entries are filled afresh.
    const QList<WindowCommands::Menu> menus = WindowCommands::menus(now);
    // Found by object name, so other menus in the bar are left untouched.
    QList<QMenu*> existing = bar_.findChildren<QMenu*>(QStringLiteral("windowMenu"), Qt::FindDirectChildrenOnly);
    // Surplus menus go from the end: when Help is no longer offered, three become two and File and
    // View stay.
    while (existing.size() > menus.size())
        delete existing.takeLast();
    for (qsizetype i = 0; i < menus.size(); ++i) {
        if (i == existing.size()) {
            QMenu* menu = bar_.addMenu(menus[i].title);
            menu->setObjectName(QStringLiteral("windowMenu"));
            connect(menu, &QMenu::aboutToShow, this, &WindowMenus::refresh);
            existing.append(menu);
        }
        existing[i]->setTitle(menus[i].title);
        MenuRenderer::fill(*existing[i], menus[i].entries, [this](const MenuEntry& entry) { actions_.perform(entry); });
    }
}
