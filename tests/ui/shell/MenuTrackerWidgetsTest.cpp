// Menu tracking with real menus: a popped-up menu and its submenu count as open until the last closes.
#include "EventWait.h"

#include "library/MenuTracker.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The two counters catch what the flag alone would miss: if the submenu's opening or closing were
// taken for a session of its own, one of them would pass 1 although isTracking() still looked
// right.
TEST(MenuTrackerWidgets, APoppedUpMenuIsTrackedUntilItCloses)
{
    MenuTracker tracker;
    int began = 0;
    int ended = 0;
    QObject::connect(&tracker, &MenuTracker::trackingBegan, &tracker, [&] { ++began; });
    QObject::connect(&tracker, &MenuTracker::trackingEnded, &tracker, [&] { ++ended; });

    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    QMenu* submenu = menu.addMenu(QStringLiteral("More"));
    submenu->addAction(QStringLiteral("Copy Link"));

    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(EventWait::until([&] { return tracker.isTracking(); }));
    // The submenu opens only after the tracker has noticed the outer menu, so its hide() is the
    // first close the tracker could mistake for the end.
    submenu->popup(QPoint(120, 20));
    ASSERT_TRUE(EventWait::until([&] { return submenu->isVisible(); }));
    submenu->hide();
    EXPECT_TRUE(tracker.isTracking()) << "the menu itself is still open";

    menu.hide();
    EXPECT_TRUE(EventWait::until([&] { return !tracker.isTracking(); }));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

} // namespace
