#include "app/WindowedApp.h"

#include "platform/TrayHostEvents.h"
#include "sources/Opener.h"
#include "ui/export/ExportSheet.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/DockIcon.h"
#include "ui/shell/LoginItem.h"
#include "ui/shell/MenuBarIcon.h"
#include "ui/shell/TrayIcon.h"
#include "ui/tables/BrowserIcon.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowMenus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenuBar>
#include <QTimer>

WindowedApp::WindowedApp() : WindowedApp(Options{}) {}

WindowedApp::WindowedApp(Options options)
    : library_(std::make_unique<Library>()), loginItems_(LoginItems::create()), activation_(ActivationPolicy::create()),
      updateFramework_(UpdateFramework::create())
{
    library_->start();
    LoginItem::setUpOnFirstLaunch(*loginItems_, defaults_);
    updater_ = std::make_unique<Updater>(*updateFramework_);
    trayAvailable_ = options.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    if (!options.trayAvailable) {
        trayEvents_ = TrayHostEvents::create();
        connect(trayEvents_.get(), &TrayHostEvents::changed, this,
                [this] { trayAvailabilityChanged(QSystemTrayIcon::isSystemTrayAvailable()); });
    }
    quit_ = options.quit ? std::move(options.quit) : std::function<void()>([] { QCoreApplication::quit(); });
    delegate_ = std::make_unique<AppDelegate>(*loginItems_, *activation_, defaults_, [this] { activate(); });
    trayWait_.setSingleShot(true);
    trayWait_.setInterval(options.trayWait);
    connect(&trayWait_, &QTimer::timeout, this, &WindowedApp::finishLaunching);
}

WindowedApp::~WindowedApp()
{
    delete mainWindow_;
    delete settings_;
}

MainWindow* WindowedApp::mainWindow() const
{
    return mainWindow_;
}

TrayIcon& WindowedApp::tray() const
{
    return *tray_;
}

ShellActions WindowedApp::actions()
{
    ShellActions actions;
    actions.openMainWindow = [this] { openMainWindow(); };
    actions.openVisit = [](const HistoryItem& item) { Opener::open(item.url, item.source); };
    actions.reload = [this] { library_->load(); };
    actions.openSettings = [this] { openSettings(); };
    actions.checkForUpdates = [this] {
        activate();
        updater_->controller().checkForUpdates();
    };
    actions.exportBookmarks = [this] {
        if (!mainWindow_)
            return;
        if (const std::optional<ExportAction> action = mainWindow_->exportAction(); action && action->open)
            action->open(ExportRequest{action->sourceID});
    };
    actions.quit = [this] { quit_(); };
    return actions;
}

void WindowedApp::launch(const QStringList& arguments)
{
    launchArguments_ = arguments;
    tray_ = std::make_unique<TrayIcon>(
        *library_, *updater_, actions(), [](const Source& source) { return BrowserIcon{source}.icon(); },
        &Opener::isInstalled);
    menuBarIcon_ = std::make_unique<MenuBarIcon>(
        *library_, [this] { openMainWindow(); },
        [this](MenuBarIcon::Opener opener) { delegate_->windowOpenerIsReady(std::move(opener)); });
    // Shown whatever the tray's state: a shown icon is embedded when a tray comes.
    tray_->show();
    if (!trayAvailable_ && loginItems_->isLoginLaunch(arguments)) {
        trayWait_.start();
        return;
    }
    finishLaunching();
}

void WindowedApp::finishLaunching()
{
    if (launched_)
        return;
    launched_ = true;
    trayWait_.stop();
    delegate_->applicationWillFinishLaunching(launchArguments_, trayAvailable_);
    // The icon's label is on screen now, or, without a tray, as good as: the window must open.
    menuBarIcon_->appeared();
    QTimer::singleShot(0, this, [this] { delegate_->applicationDidFinishLaunching(); });
}

void WindowedApp::trayAvailabilityChanged(bool available)
{
    if (available == trayAvailable_)
        return;
    trayAvailable_ = available;
    if (!available || !menuBarIcon_)
        return;
    if (!launched_)
        finishLaunching();
    else
        menuBarIcon_->appeared();
}

void WindowedApp::openMainWindow()
{
    if (!mainWindow_) {
        // A window opened anew starts afresh (Recent History, no search), as a closed one is gone.
        auto* window = new MainWindow(*library_);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("main"));
        window->setMinimumSize(820, 480);
        auto* menus = new WindowMenus(
            *window->menuBar(), *library_, *updater_, [window] { return window->exportAction().has_value(); },
            actions(), window);
        connect(window, &MainWindow::exportActionChanged, menus, &WindowMenus::refresh);
        window->installEventFilter(this);
        mainWindow_ = window;
        mainWindowObject_ = window;
    }
    // In front from the moment it shows: its show handler activates the program.
    front_ = mainWindow_.data();
    mainWindow_->show();
    activate();
}

void WindowedApp::openSettings()
{
    if (!settings_) {
        auto* general = new GeneralSettings(*loginItems_, *activation_, defaults_, *updater_, [this] { activate(); });
        auto* view = new SettingsView(*general, *library_);
        general->setParent(view);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->installEventFilter(this);
        settings_ = view;
        view->centreOn(mainWindow_ && mainWindow_->isVisible() ? mainWindow_->screen() : nullptr);
    }
    front_ = settings_.data();
    settings_->show();
    activate();
}

void WindowedApp::reopen()
{
    // Opened again while a login launch still waits for a tray: the user wants the window now.
    finishLaunching();
    const bool visible = ownWindowVisible(nullptr);
    delegate_->applicationShouldHandleReopen(visible);
    if (mainWindow_ && mainWindow_->isVisible())
        front_ = mainWindow_.data();
    activate();
}

void WindowedApp::activate()
{
    // The window the user last opened comes forward; else whichever of the program's windows shows.
    QWidget* window = front_ && front_->isVisible() ? front_.data() : nullptr;
    if (!window && mainWindow_ && mainWindow_->isVisible())
        window = mainWindow_;
    if (!window && settings_ && settings_->isVisible())
        window = settings_;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

bool WindowedApp::ownWindowVisible(const QObject* except) const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == except || !widget->isVisible())
            continue;
        if (widget == mainWindowObject_ || widget == settings_.data() || qobject_cast<QDialog*>(widget))
            return true;
    }
    return false;
}

bool WindowedApp::eventFilter(QObject* watched, QEvent* event)
{
    // A close from the window manager (its title-bar button, Alt+F4) is spontaneous, one made by the
    // program is not: both close the window.
    if (event->type() == QEvent::Close && !trayAvailable_ &&
        (watched == mainWindowObject_ || watched == settings_.data()))
        // Without a tray nothing could bring the program back: closing its last window ends it. The
        // window has gone from the screen once control is back in the event loop (unless its close
        // was refused).
        QTimer::singleShot(0, this, [this] {
            if (!trayAvailable_ && !ownWindowVisible(nullptr))
                quit_();
        });
    // A spontaneous show or hide is the desktop minimising or restoring the window, not opening or
    // closing it.
    if (watched == mainWindowObject_ && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            delegate_->mainWindowAppeared();
        else if (event->type() == QEvent::Hide)
            delegate_->mainWindowDisappeared(ownWindowVisible(mainWindowObject_));
    }
    return QObject::eventFilter(watched, event);
}
