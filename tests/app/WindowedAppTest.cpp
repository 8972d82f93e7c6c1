// The windowed start over an empty temporary home: the window opens once at launch unless the launch
// is a login launch with a tray to come back from; without a tray, closing the window quits.
#include "EventWait.h"
#include "TempHome.h"

#include "app/WindowedApp.h"
#include "platform/linux/XdgAutostart.h"
#include "ui/export/ExportSheet.h"
#include "ui/shell/DockIcon.h"
#include "ui/shell/TrayIcon.h"
#include "ui/window/MainWindow.h"

#include <QMenu>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

struct Start {
    TempHome home;
    int quits = 0;
    std::unique_ptr<WindowedApp> app;

    Start(bool tray, QStringList arguments)
    {
        // The settings of this test stay in the temporary home.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
        app = std::make_unique<WindowedApp>(WindowedApp::Options{tray, [this] { ++quits; }});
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

TEST(WindowedApp, LaunchOpensTheWindowUnlessALoginLaunchHasATrayToComeBackFrom)
{
    struct Case {
        bool tray;
        QStringList arguments;
        bool opens;
    };
    const Case cases[] = {
        {true, {}, true},
        {true, {XdgAutostart::loginLaunchMarker}, false},
        {false, {XdgAutostart::loginLaunchMarker}, true},
    };
    for (const Case& c : cases) {
        Start start(c.tray, c.arguments);
        EXPECT_EQ(windowShown(*start.app), c.opens) << c.tray << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(DockIcon::windowIsOpen, c.opens);
        if (!c.opens) {
            start.app->reopen();
            EXPECT_TRUE(windowShown(*start.app)) << "opening the program again opens the window";
        }
        EXPECT_EQ(start.app->mainWindow()->windowTitle(), QStringLiteral("Recent History"));
    }
}

TEST(WindowedApp, ClosingTheWindowQuitsOnlyWithoutATray)
{
    for (const bool tray : {true, false}) {
        Start start(tray, {});
        ASSERT_TRUE(windowShown(*start.app));
        start.app->mainWindow()->close();
        // The test runs no event loop of its own, so the window's deferred deletion is carried out here.
        EXPECT_TRUE(EventWait::until([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !start.app->mainWindow();
        })) << "a closed window is gone";
        EXPECT_FALSE(DockIcon::windowIsOpen);
        if (tray) {
            EventWait::spin(std::chrono::milliseconds(50));
            EXPECT_EQ(start.quits, 0) << "the program stays in the tray";
            start.app->openMainWindow();
            EXPECT_TRUE(windowShown(*start.app)) << "and opens its window again";
        } else {
            EXPECT_TRUE(EventWait::until([&] { return start.quits == 1; })) << "nothing could bring it back";
        }
    }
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
