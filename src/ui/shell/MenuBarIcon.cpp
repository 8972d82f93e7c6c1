/*
 * Opens the main window when Safari access turns from allowed to blocked, by comparing each
 * library snapshot with the last state seen.
 */
#include "ui/shell/MenuBarIcon.h"

#include "library/Library.h"

MenuBarIcon::MenuBarIcon(Library& library, Opener openMainWindow, std::function<void(Opener)> provideOpener,
                         QObject* parent)
    : QObject(parent), library_(library), openMainWindow_(std::move(openMainWindow)),
      provideOpener_(std::move(provideOpener)), safariBlocked_(library.snapshot().safariBlocked)
{
    connect(&library_, &Library::snapshotChanged, this, &MenuBarIcon::snapshotChanged);
}

void MenuBarIcon::appeared()
{
    provideOpener_(openMainWindow_);
    // The constructor already recorded this state, so snapshotChanged() would not report a block
    // that was there from the start.
    if (library_.snapshot().safariBlocked)
        openMainWindow_();
}

void MenuBarIcon::snapshotChanged()
{
    const bool blocked = library_.snapshot().safariBlocked;
    if (blocked == safariBlocked_)
        return;
    safariBlocked_ = blocked;
    if (blocked)
        openMainWindow_();
}
