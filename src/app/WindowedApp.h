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

#include <functional>
#include <memory>
#include <optional>

class GeneralSettings;
class MenuBarIcon;
class MainWindow;
class SettingsView;
class TrayIcon;
class WindowMenus;
struct ShellActions;

class WindowedApp : public QObject {
    Q_OBJECT

public:
    // What a test replaces: whether the desktop has a tray (none: ask the desktop) and what quitting does
    // (none: end the event loop).
    struct Options {
        std::optional<bool> trayAvailable;
        std::function<void()> quit;
    };

    // The windowed start, in order: the library is created and started, the login item is set up once,
    // the updater is created. Call with the application object present.
    explicit WindowedApp(Options options = {});
    ~WindowedApp() override;

    // The scenes: the tray icon (which hands the opener over), and the moment launching has finished.
    void launch(const QStringList& arguments);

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
    void activate();
    bool otherWindowVisible() const;

    std::unique_ptr<Library> library_;
    std::unique_ptr<LoginItems> loginItems_;
    std::unique_ptr<ActivationPolicy> activation_;
    std::unique_ptr<UpdateFramework> updateFramework_;
    std::unique_ptr<Updater> updater_;
    Defaults defaults_;
    bool trayAvailable_ = false;
    std::function<void()> quit_;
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
