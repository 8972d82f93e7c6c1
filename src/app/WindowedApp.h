#pragma once
// The windowed application: the one library, login item and updater, the tray icon with its menu,
// the main window and the Settings window, the application delegate and the single-instance
// hand-over. Built once by the windowed start and kept until the process ends.

#include "app/AppDelegate.h"
#include "app/SingleInstance.h"

#include "library/Defaults.h"
#include "library/Library.h"
#include "platform/ActivationPolicy.h"
#include "platform/LoginItems.h"
#include "platform/UpdateFramework.h"
#include "ui/shell/Updater.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class GeneralSettings;
class MenuBarIcon;
class MainWindow;
class SettingsView;
class TrayHostEvents;
class TrayIcon;
class WindowMenus;
struct ShellActions;

class WindowedApp : public QObject {
    Q_OBJECT

public:
    // What a test replaces: whether the desktop has a tray (none: ask the desktop, and follow it as the
    // tray comes and goes; given: only trayAvailabilityChanged changes it), what quitting does (none:
    // end the event loop), and how long a login launch waits for a tray.
    struct Options {
        std::optional<bool> trayAvailable;
        std::function<void()> quit;
        std::chrono::milliseconds trayWait = std::chrono::seconds(10);
    };

    // The windowed start, in order: the library is created and started, the login item is set up once,
    // the updater is created. Call with the application object present.
    WindowedApp();
    explicit WindowedApp(Options options);
    ~WindowedApp() override;

    // The scenes: the tray icon (which hands the opener over), and the moment launching has finished.
    // A login launch that finds no tray waits up to Options::trayWait for one first: at login the panel
    // often starts after the autostart entries.
    void launch(const QStringList& arguments);
    // The desktop's tray came or went. Its coming puts the icon on screen: the icon's steps run again,
    // and from then on closing the last window leaves the program in the tray.
    void trayAvailabilityChanged(bool available);

    // Opens the main window or brings it forward, and activates the program.
    void openMainWindow();
    void openSettings();
    // Answers a later start of the program (the user opened it again).
    void reopen();

    // The open main window, or null.
    MainWindow* mainWindow() const;
    TrayIcon& tray() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellActions actions();
    void finishLaunching();
    void activate();
    // Whether one of the program's own windows (main window, Settings, a dialog or sheet), other than
    // except, is on screen. Qt's tray icon is a window of its own on some desktops and does not count.
    bool ownWindowVisible(const QObject* except) const;

    std::unique_ptr<Library> library_;
    std::unique_ptr<LoginItems> loginItems_;
    std::unique_ptr<ActivationPolicy> activation_;
    std::unique_ptr<UpdateFramework> updateFramework_;
    std::unique_ptr<Updater> updater_;
    Defaults defaults_;
    bool trayAvailable_ = false;
    std::function<void()> quit_;
    std::unique_ptr<TrayHostEvents> trayEvents_;
    // A login launch waiting for a tray holds its arguments until launching finishes.
    QTimer trayWait_;
    QStringList launchArguments_;
    bool launched_ = false;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<MenuBarIcon> menuBarIcon_;
    QPointer<MainWindow> mainWindow_;
    // The same window as a plain object, for comparisons made from the event filter: that also sees
    // the window's last events while it is being destroyed, when a downcast through mainWindow_ is no
    // longer valid.
    const QObject* mainWindowObject_ = nullptr;
    QPointer<SettingsView> settings_;
    // The window last opened or asked forward.
    QPointer<QWidget> front_;
};
