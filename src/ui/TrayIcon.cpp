/*
 * Keeps a tray icon whose menu is rebuilt whole from the current state of library and updater. The
 * constructor connects their change signals to rebuild() and calls it once itself, so the menu is
 * filled before show(). A chosen entry comes back through the callback to actions_.
 */
#include "ui/TrayIcon.h"

#include "library/Library.h"
#include "ui/TrayIconImage.h"
#include "ui/Updater.h"

#include <QCursor>

TrayIcon::TrayIcon(Library& library, Updater& updater, ShellActions actions, MenuRenderer::VisitIcon visitIcon,
                   QObject* parent)
    : QObject(parent), library_(library), updater_(updater), actions_(std::move(actions)),
      visitIcon_(std::move(visitIcon))
{
    menu_.setObjectName(QStringLiteral("trayMenu"));
    menu_.setTitle(QStringLiteral("Pellory"));
    icon_.setIcon(TrayIconImage::icon());
    icon_.setToolTip(QStringLiteral("Pellory"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    connect(&library_, &Library::menuRecentChanged, this, &TrayIcon::rebuild);
    connect(&library_, &Library::menuUpdatedChanged, this, &TrayIcon::rebuild);
    connect(&updater_, &Updater::updateIsWaitingChanged, this, &TrayIcon::rebuild);
    rebuild();
}

TrayIcon::~TrayIcon()
{
    // Detached first, so that the icon no longer refers to the menu while the members are
    // destroyed.
    icon_.setContextMenu(nullptr);
}

void TrayIcon::show()
{
    icon_.show();
}

QList<MenuEntry> TrayIcon::entries() const
{
    return MenuBarMenu::items(
        {library_.menuRecent(), library_.menuUpdated(), updater_.isAvailable(), updater_.updateIsWaiting()});
}

void TrayIcon::rebuild()
{
    // fill() empties the menu before adding entries, so repeated rebuilds do not pile up. An empty
    // visitIcon_ is allowed and leaves visits without icons.
    MenuRenderer::fill(
        menu_, entries(), [this](const MenuEntry& entry) { actions_.perform(entry); }, visitIcon_);
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    // On this desktop the right click's menu comes by itself; a left click asks for the same menu.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        menu_.popup(QCursor::pos());
}
