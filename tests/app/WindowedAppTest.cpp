// The windowed start over an empty temporary home: the window opens once at launch unless the launch
// is a login launch with a tray to come back from (a login launch waits a while for a tray that comes
// later); without a tray, closing the last window quits, also when the window manager closes it; a
// second start opens a closed window even while Qt's tray icon shows as a window of its own.
#include "EventWait.h"
#include "TempHome.h"

#include "app/WindowedApp.h"
#include "platform/linux/XdgAutostart.h"
#include "ui/export/ExportSheet.h"
#include "ui/shell/DockIcon.h"
#include "ui/shell/TrayIcon.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds trayWait = 300ms;

struct Start {
    TempHome home;
    int quits = 0;
    std::unique_ptr<WindowedApp> app;

    Start(bool tray, QStringList arguments)
    {
        // The settings of this test stay in the temporary home.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
        app = std::make_unique<WindowedApp>(WindowedApp::Options{tray, [this] { ++quits; }, trayWait});
        arguments.prepend(QStringLiteral("pellory"));
        app->launch(arguments);
    }
    ~Start()
    {
        app.reset();
        DockIcon::windowIsOpen = false;
    }
};

bool windowShown(const WindowedApp& app)
{
    return app.mainWindow() && app.mainWindow()->isVisible();
}

// What the window manager's close (the title bar's button, Alt+F4) does: the request comes from the
// window system to the widget's window, so its close event is spontaneous.
void closeFromWindowManager(QWidget& window)
{
    ASSERT_NE(window.windowHandle(), nullptr);
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Handed to the window directly: sending it would mark it as the program's own.
    static_cast<QObject*>(window.windowHandle())->event(&close);
}

// Carries out the deferred deletion of a closed window (the test runs no event loop of its own) and
// waits until it is gone.
bool gone(const WindowedApp& app)
{
    return EventWait::until([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !app.mainWindow();
    });
}

TEST(WindowedApp, LaunchOpensTheWindowUnlessALoginLaunchHasATrayToComeBackFrom)
{
    struct Case {
        bool tray;
        QStringList arguments;
        // A tray that comes while the launch waits for one.
        bool trayComes;
        bool opens;
    };
    const QStringList login{XdgAutostart::loginLaunchMarker};
    const Case cases[] = {
        {true, {}, false, true},     {true, login, false, false},
        {false, {}, false, true},    {false, login, false, true}, // after the wait: nothing else could bring it up
        {false, login, true, false},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.tray) + c.arguments.join(u' ').toStdString() + std::to_string(c.trayComes);
        Start start(c.tray, c.arguments);
        const bool waits = !c.tray && !c.arguments.isEmpty();
        EXPECT_EQ(windowShown(*start.app), c.opens && !waits) << name << ": at once";
        if (c.trayComes)
            start.app->trayAvailabilityChanged(true);
        if (waits)
            EventWait::spin(trayWait + 100ms);
        EXPECT_EQ(windowShown(*start.app), c.opens) << name;
        EXPECT_EQ(DockIcon::windowIsOpen, c.opens) << name;
        if (!c.opens) {
            start.app->reopen();
            EXPECT_TRUE(windowShown(*start.app)) << name << ": opening the program again opens the window";
        }
        ASSERT_NE(start.app->mainWindow(), nullptr) << name;
        EXPECT_EQ(start.app->mainWindow()->windowTitle(), QStringLiteral("Recent History"));
    }
}

TEST(WindowedApp, OpeningTheProgramDuringTheWaitForATrayOpensTheWindow)
{
    Start start(false, {XdgAutostart::loginLaunchMarker});
    ASSERT_FALSE(windowShown(*start.app));
    start.app->reopen();
    EXPECT_TRUE(windowShown(*start.app));
}

TEST(WindowedApp, ClosingTheLastWindowQuitsOnlyWithoutATray)
{
    struct Case {
        bool tray;
        bool fromWindowManager;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        const std::string name =
            std::string(c.tray ? "tray" : "no tray") + (c.fromWindowManager ? ", window manager" : "");
        Start start(c.tray, {});
        ASSERT_TRUE(windowShown(*start.app));
        if (c.fromWindowManager)
            closeFromWindowManager(*start.app->mainWindow());
        else
            start.app->mainWindow()->close();
        EXPECT_TRUE(gone(*start.app)) << name << ": a closed window is gone";
        EXPECT_FALSE(DockIcon::windowIsOpen);
        if (c.tray) {
            EventWait::spin(50ms);
            EXPECT_EQ(start.quits, 0) << name << ": the program stays in the tray";
            start.app->reopen();
            EXPECT_TRUE(windowShown(*start.app)) << name << ": and opens its window again";
        } else {
            EXPECT_TRUE(EventWait::until([&] { return start.quits == 1; })) << name << ": nothing could bring it back";
        }
    }
}

TEST(WindowedApp, WithoutATrayClosingTheSettingsWindowLastQuits)
{
    Start start(false, {});
    start.app->openSettings();
    closeFromWindowManager(*start.app->mainWindow());
    ASSERT_TRUE(gone(*start.app));
    EventWait::spin(50ms);
    EXPECT_EQ(start.quits, 0) << "the Settings window still shows";
    QWidget* settings = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("settings") && widget->isVisible())
            settings = widget;
    ASSERT_NE(settings, nullptr);
    closeFromWindowManager(*settings);
    EXPECT_TRUE(EventWait::until([&] { return start.quits == 1; }));
}

TEST(WindowedApp, ReopenOpensTheClosedWindowWhileTheTrayIconShowsAsAWindow)
{
    Start start(true, {});
    // Where the tray embeds icons (XEmbed), Qt's icon is a small visible top-level window of its own,
    // made with these flags.
    QWidget trayIconWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    trayIconWindow.resize(22, 22);
    trayIconWindow.show();
    closeFromWindowManager(*start.app->mainWindow());
    ASSERT_TRUE(gone(*start.app));
    start.app->reopen();
    EXPECT_TRUE(windowShown(*start.app)) << "the tray's icon is not a window of the program's";
    start.app->reopen();
    EXPECT_TRUE(windowShown(*start.app)) << "a shown window stays the one";
}

TEST(WindowedApp, FollowsATrayThatComesAndGoes)
{
    Start start(false, {});
    ASSERT_TRUE(windowShown(*start.app));
    start.app->trayAvailabilityChanged(true);
    closeFromWindowManager(*start.app->mainWindow());
    ASSERT_TRUE(gone(*start.app));
    EventWait::spin(50ms);
    EXPECT_EQ(start.quits, 0) << "a tray that came later keeps the program";
    start.app->reopen();
    ASSERT_TRUE(windowShown(*start.app));
    start.app->trayAvailabilityChanged(false);
    closeFromWindowManager(*start.app->mainWindow());
    EXPECT_TRUE(EventWait::until([&] { return start.quits == 1; })) << "with the tray gone, closing quits";
}

TEST(WindowedApp, TrayMenuQuitsAndOpensTheWindow)
{
    Start start(true, {XdgAutostart::loginLaunchMarker});
    ASSERT_FALSE(windowShown(*start.app));
    const QList<QAction*> actions = start.app->tray().menu().actions();
    ASSERT_FALSE(actions.isEmpty());
    actions.front()->trigger();
    EXPECT_TRUE(windowShown(*start.app)) << "Open Pellory";
    actions.back()->trigger();
    EXPECT_EQ(start.quits, 1) << "Quit Pellory";
}

} // namespace
