/*
 * Keeps two facts between calls: whether this was a login launch, recorded before the opener
 * arrives, and the opener itself, empty until handed over. A shown window forces the regular
 * policy; once it goes, DockIcon decides again.
 */
#include "app/AppDelegate.h"

#include "ui/shell/DockIcon.h"

AppDelegate::AppDelegate(LoginItems& loginItems, ActivationPolicy& activation, Defaults& defaults,
                         std::function<void()> activate)
    : loginItems_(loginItems), activation_(activation), defaults_(defaults), activate_(std::move(activate))
{
}

void AppDelegate::applicationWillFinishLaunching(const QStringList& arguments, bool trayAvailable)
{
    launchedAtLogin_ = trayAvailable && loginItems_.isLoginLaunch(arguments);
}

void AppDelegate::applicationDidFinishLaunching()
{
    DockIcon::apply(activation_, defaults_);
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // Before the hand-over the opener is empty, and calling an empty std::function throws.
    if (!hasVisibleWindows && openMainWindow_)
        openMainWindow_();
    return true;
}

void AppDelegate::windowOpenerIsReady(Opener opener)
{
    // Read before the move below overwrites it, so a second hand-over replaces the opener without
    // opening the window again.
    const bool hadOpener = static_cast<bool>(openMainWindow_);
    openMainWindow_ = std::move(opener);
    if (hadOpener || launchedAtLogin_ || !openMainWindow_)
        return;
    openMainWindow_();
}

void AppDelegate::mainWindowAppeared()
{
    DockIcon::windowIsOpen = true;
    activation_.set(ActivationPolicy::Policy::regular);
    activate_();
}

void AppDelegate::mainWindowDisappeared(bool otherWindowVisible)
{
    DockIcon::windowIsOpen = false;
    DockIcon::apply(activation_, defaults_);
    if (otherWindowVisible)
        activate_();
}
