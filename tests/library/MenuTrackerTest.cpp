// Menu tracking: open from the first menu shown until the last open one is hidden or destroyed.
#include "FakeMenu.h"

#include "library/MenuTracker.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The connections belong to the tracker but write into this object, so the recorder has to live
// while menus can still change. The tests declare the tracker, the recorder and then the menus, so
// a menu still open at the end is destroyed first.
class Recorder {
public:
    explicit Recorder(MenuTracker& tracker)
    {
        QObject::connect(&tracker, &MenuTracker::trackingBegan, &tracker,
                         [this] { events.append(QStringLiteral("began")); });
        QObject::connect(&tracker, &MenuTracker::trackingEnded, &tracker,
                         [this] { events.append(QStringLiteral("ended")); });
    }
    QStringList events;
};

TEST(MenuTracker, FollowsMenusAndSubmenusUntilTheLastCloses)
{
    MenuTracker tracker;
    Recorder recorder(tracker);
    QMenu menu;
    QMenu submenu;
    QObject notAMenu;

    menu.show();
    menu.show(); // shown again by the window system: still one menu
    submenu.show();
    submenu.hide();
    EXPECT_TRUE(tracker.isTracking()) << "the menu itself is still open";
    QEvent show(QEvent::Show);
    // If the tracker counted this plain object as an open menu, hiding the real one would leave it
    // tracking and "ended" would never come.
    QCoreApplication::sendEvent(&notAMenu, &show);
    menu.hide();
    menu.hide();

    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("began"), QStringLiteral("ended")}));
    EXPECT_FALSE(tracker.isTracking());
}

TEST(MenuTracker, AMenuDestroyedWhileOpenEndsTracking)
{
    MenuTracker tracker;
    Recorder recorder(tracker);
    auto menu = std::make_unique<QMenu>();
    menu->show();
    // Destroyed without a call to hide(), so the tracker must drop the menu by itself.
    menu.reset();
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("began"), QStringLiteral("ended")}));

    QMenu other;
    other.show();
    // The third entry is a second "began": the destroyed menu left nothing counted as open.
    EXPECT_EQ(recorder.events.size(), 3) << "and a new menu begins anew";
}

} // namespace
