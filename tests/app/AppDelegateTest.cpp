// The application delegate over recording fakes: the opener hand-over, a launch as a login item, the
// reopen rule and the Dock-icon moments; and the single-instance hand-over between two instances.
#include "EventWait.h"
#include "ShellFixture.h"

#include "app/AppDelegate.h"
#include "app/SingleInstance.h"
#include "ui/shell/DockIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace {

using Policy = ActivationPolicy::Policy;

// Counts how often the delegate calls its opener. The fakes belong to the base, so they exist
// before the delegate that is built over them.
struct Fixture : ShellFixture {
    int opened = 0;
    AppDelegate delegate{loginItems, activation, defaults, activate()};

    AppDelegate::Opener opener()
    {
        // Captures the fixture, which owns the delegate as well, so the counter lives as long as
        // the opener can be called.
        return [this] { ++opened; };
    }
};

TEST(AppDelegate, OnlyTheFirstHandOverOpensTheWindowAndALoginLaunchLeavesItClosed)
{
    struct Case {
        QStringList arguments;
        bool trayAvailable;
        int openedAtLaunch;
    };
    // A normal launch opens the window at the first hand-over. A login launch does so only when
    // there is no tray.
    const Case cases[] = {
        {{QStringLiteral("pellory")}, true, 1},
        {{QStringLiteral("pellory"), QStringLiteral("--at-login")}, true, 0},
        // Without a tray the closed window could never be opened again.
        {{QStringLiteral("pellory"), QStringLiteral("--at-login")}, false, 1},
    };
    for (const Case& c : cases) {
        // Each case needs a new delegate, as only its first hand-over may open the window.
        Fixture f;
        // The launch arguments must be known before the opener arrives, since they decide whether
        // it is called at once.
        f.delegate.applicationWillFinishLaunching(c.arguments, c.trayAvailable);
        f.delegate.windowOpenerIsReady(f.opener());
        EXPECT_EQ(f.opened, c.openedAtLaunch) << c.arguments.join(u' ').toStdString();
        // The count must stay as it was: 1 stays 1, and after a login launch 0 stays 0.
        f.delegate.windowOpenerIsReady(f.opener());
        EXPECT_EQ(f.opened, c.openedAtLaunch) << "a new opener replaces the old one and opens nothing";
        EXPECT_TRUE(f.delegate.hasOpener());
    }
}

TEST(AppDelegate, ReopenOpensTheWindowOnlyWhenNoneIsVisible)
{
    Fixture f;
    EXPECT_TRUE(f.delegate.applicationShouldHandleReopen(false)) << "no opener yet: nothing to call";
    // A login launch keeps the hand-over from opening the window, so any later count comes from a
    // reopen alone.
    f.delegate.applicationWillFinishLaunching({QStringLiteral("pellory"), QStringLiteral("--at-login")}, true);
    f.delegate.windowOpenerIsReady(f.opener());
    EXPECT_EQ(f.opened, 0);
    // A window is visible: the reopen is accepted, yet the opener is not called.
    EXPECT_TRUE(f.delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(f.opened, 0);
    EXPECT_TRUE(f.delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(f.opened, 1);
}

TEST(AppDelegate, DockIconFollowsTheMainWindowAndTheSetting)
{
    Fixture f;
    // This flag is static and outlives a test, so it is reset before the first check reads it.
    DockIcon::windowIsOpen = false;
    f.delegate.applicationDidFinishLaunching();
    EXPECT_EQ(f.activation.last(), Policy::accessory) << "launch without a window, setting absent";

    f.delegate.mainWindowAppeared();
    EXPECT_TRUE(DockIcon::windowIsOpen);
    EXPECT_EQ(f.activation.last(), Policy::regular);
    EXPECT_EQ(f.activations, 1);
    // Launching finishes a second time, now with the window open. Going by the absent setting
    // alone would take the Dock icon away again.
    f.delegate.applicationDidFinishLaunching();
    EXPECT_EQ(f.activation.last(), Policy::regular) << "the window opened before launching finished";

    // The argument tells whether another window is still open. With none, the app leaves the Dock
    // and the activation count stays at 1.
    f.delegate.mainWindowDisappeared(false);
    EXPECT_FALSE(DockIcon::windowIsOpen);
    EXPECT_EQ(f.activation.last(), Policy::accessory);
    EXPECT_EQ(f.activations, 1) << "nothing else to bring forward";

    f.defaults.setBool(DockIcon::showDockIconKey, true);
    f.delegate.mainWindowAppeared();
    // The window's appearance raises the count from 1 to 2, and its closing with another window
    // open raises it to 3.
    f.delegate.mainWindowDisappeared(true);
    EXPECT_EQ(f.activation.last(), Policy::regular) << "the user keeps the Dock icon";
    EXPECT_EQ(f.activations, 3) << "the settings window still open comes forward";
}

TEST(SingleInstance, ALaterStartHandsOverAndTheRunningOneIsAskedToReopen)
{
    QTemporaryDir dir;
    // A path inside the temporary folder keeps the test apart from an instance the user may be
    // running.
    const QString name = dir.filePath(QStringLiteral("pellory.instance"));
    SingleInstance running(name);
    // A false result also means that this object now listens under the name, which the rest of the
    // test relies on.
    ASSERT_FALSE(running.handOver()) << "nobody listens: this one becomes the instance";
    const QFileInfo socket(name);
    ASSERT_TRUE(socket.exists());
    // Only the group's and others' bits are masked in, so the owner's rights do not matter here.
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions())
        << "only this user can reach it";

    // The spy is attached before the later start, so its request cannot be missed.
    QSignalSpy reopens(&running, &SingleInstance::reopenRequested);
    // The later start blocks while it hands over, as a second process does; the running one answers
    // from its event loop, which runs here meanwhile.
    QFuture<bool> later = QtConcurrent::run([name] { return SingleInstance(name).handOver(); });
    ASSERT_TRUE(EventWait::until([&] { return later.isFinished(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(later.result()) << "the later start ends";
    // Waited for on its own, as the end of the later start does not prove that the signal has been
    // emitted.
    EXPECT_TRUE(EventWait::until([&] { return reopens.count() == 1; }));

    // A client that sends some other line is disconnected, and the count stays at 1.
    QLocalSocket probe;
    probe.connectToServer(name);
    ASSERT_TRUE(probe.waitForConnected(3000));
    probe.write("something else\n");
    EXPECT_TRUE(EventWait::until([&] { return probe.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(reopens.count(), 1) << "only the hand-over's request counts";
}

TEST(SingleInstance, ASocketLeftByAnEndedProcessIsTakenOver)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("pellory.instance"));
    {
        // A plain file at the socket's path plays the leftover: the name is taken but nobody
        // answers. The block closes the file before the instance starts.
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(name);
    EXPECT_FALSE(instance.handOver());
    // A false result alone could also come from a failed start; the connection proves that the
    // instance listens.
    QLocalSocket probe;
    probe.connectToServer(name);
    EXPECT_TRUE(probe.waitForConnected(3000));
}

} // namespace
