#pragma once
// The application delegate: it tells a launch as a login item from any other, opens the main window
// once at launch (unless the login launch leaves it closed), answers the user opening the program
// again, and applies the Dock-icon rule when launching ends and when the main window shows or hides.

#include "library/Defaults.h"
#include "platform/ActivationPolicy.h"
#include "platform/LoginItems.h"

#include <QStringList>

#include <functional>

class AppDelegate {
public:
    using Opener = std::function<void()>;

    // activate brings the program's windows forward.
    AppDelegate(LoginItems& loginItems, ActivationPolicy& activation, Defaults& defaults,
                std::function<void()> activate);

    // Before any window: records whether this is a login launch. Without a tray the program could not
    // be reached with its window closed, so then no launch counts as one.
    void applicationWillFinishLaunching(const QStringList& arguments, bool trayAvailable);
    // Sets the policy by the Dock-icon rule.
    void applicationDidFinishLaunching();
    // The user opened the program again: the main window opens when no window is visible. Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // The tray icon hands over the opener of the main window; only the first hand-over opens it.
    void windowOpenerIsReady(Opener opener);

    // The main window came on screen, or went away (otherWindowVisible: another window of the program
    // that can become the main one stays on screen).
    void mainWindowAppeared();
    void mainWindowDisappeared(bool otherWindowVisible);

    bool launchedAtLogin() const { return launchedAtLogin_; }
    bool hasOpener() const { return static_cast<bool>(openMainWindow_); }

private:
    LoginItems& loginItems_;
    ActivationPolicy& activation_;
    Defaults& defaults_;
    std::function<void()> activate_;
    Opener openMainWindow_;
    bool launchedAtLogin_ = false;
};
