#include "ui/shell/TrayIcon.h"

#include "library/Library.h"
#include "ui/shell/TrayIconImage.h"
#include "ui/shell/Updater.h"

#include <QCursor>
#include <QHash>

#include <memory>

TrayIcon::TrayIcon(Library& library, Updater& updater, ShellActions actions, MenuRenderer::VisitIcon visitIcon,
                   std::function<bool(Source::Kind)> canOpen, QObject* parent)
    : QObject(parent), library_(library), updater_(updater), actions_(std::move(actions)),
      visitIcon_(std::move(visitIcon)), canOpen_(std::move(canOpen))
{
    menu_.setObjectName(QStringLiteral("trayMenu"));
    menu_.setTitle(QStringLiteral("Pellory"));
    icon_.setIcon(TrayIconImage::icon());
    icon_.setToolTip(QStringLiteral("Pellory"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    // A browser installed or removed while the program runs: which visits can be opened is asked
    // again each time the menu is about to show.
    connect(&menu_, &QMenu::aboutToShow, this, &TrayIcon::rebuild);
    connect(&library_, &Library::menuRecentChanged, this, &TrayIcon::rebuildSoon);
    connect(&library_, &Library::menuUpdatedChanged, this, &TrayIcon::rebuildSoon);
    connect(&updater_, &Updater::updateIsWaitingChanged, this, &TrayIcon::rebuildSoon);
    rebuild();
}

TrayIcon::~TrayIcon()
{
    icon_.setContextMenu(nullptr);
}

void TrayIcon::show()
{
    icon_.show();
}

QList<MenuEntry> TrayIcon::entries() const
{
    MenuBarMenu::State state{
        library_.menuRecent(), library_.menuUpdated(), updater_.isAvailable(), updater_.updateIsWaiting(), {}};
    if (canOpen_) {
        // Asked once per browser and rebuild: finding a browser reads the desktop's entries.
        auto found = std::make_shared<QHash<Source::Kind, bool>>();
        state.canOpen = [this, found](const Source& source) {
            if (!found->contains(source.kind))
                found->insert(source.kind, canOpen_(source.kind));
            return found->value(source.kind);
        };
    }
    return MenuBarMenu::items(state);
}

void TrayIcon::rebuildSoon()
{
    // The library catches up the moment the menu closes, which is before the menu carries out the
    // item chosen in it: the new content waits until that is done.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildPending_ = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

void TrayIcon::rebuild()
{
    MenuRenderer::fill(
        menu_, entries(), [this](const MenuEntry& entry) { actions_.perform(entry); }, visitIcon_);
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    // On this desktop the right click's menu comes by itself; a left click asks for the same menu.
    // It drops below the icon, as from a menu bar, rather than under the pointer, where the release
    // of the click would choose its first item.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    const QRect icon = icon_.geometry();
    menu_.popup(icon.isValid() ? icon.bottomLeft() + QPoint(0, 1) : QCursor::pos());
}
