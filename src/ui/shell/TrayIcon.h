#pragma once
// The tray icon and its menu (the menu-bar extra of this desktop). A left click pops up the same menu
// as a right click. The menu is rebuilt from MenuBarMenu's entries whenever the library's recent
// visits or the updater change, and each time it is about to show (a browser may have been installed
// since); while it is open the library holds its recents still.

#include "ui/shell/MenuBarMenu.h"
#include "ui/shell/MenuRenderer.h"
#include "ui/shell/ShellActions.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class Library;
class Updater;

class TrayIcon : public QObject {
    Q_OBJECT

public:
    // canOpen tells whether a visit's browser is there to open it (none: always).
    TrayIcon(Library& library, Updater& updater, ShellActions actions, MenuRenderer::VisitIcon visitIcon,
             std::function<bool(Source::Kind)> canOpen = {}, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon in the tray.
    void show();
    QMenu& menu() { return menu_; }
    QSystemTrayIcon& icon() { return icon_; }
    // The entries the menu shows now.
    QList<MenuEntry> entries() const;

private:
    void rebuild();
    void rebuildSoon();
    void activated(QSystemTrayIcon::ActivationReason reason);

    Library& library_;
    Updater& updater_;
    ShellActions actions_;
    MenuRenderer::VisitIcon visitIcon_;
    std::function<bool(Source::Kind)> canOpen_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    bool rebuildPending_ = false;
};
