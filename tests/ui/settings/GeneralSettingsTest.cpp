// The General tab's logic over recording fakes: the login-item handler and its footer, the Dock-icon
// rule at each of its moments, the update rows, and the one-time registration at a first launch.
#include "ShellFixture.h"

#include "ui/settings/GeneralSettings.h"
#include "ui/shell/DockIcon.h"
#include "ui/shell/LoginItem.h"
#include "ui/shell/Updater.h"

#include <gtest/gtest.h>

namespace {

using Policy = ActivationPolicy::Policy;

// The framework is declared before the updater that is built on it, so it also outlives it when
// the fixture is destroyed.
struct Fixture : ShellFixture {
    FakeUpdateFramework framework;
    std::unique_ptr<Updater> updater;

    explicit Fixture(bool feed = false)
    {
        // Set before the updater is made, so the updater has the feed from its start.
        if (feed)
            framework.feedValue = QStringLiteral("https://example.com/feed.xml");
        updater = std::make_unique<Updater>(framework);
    }
    // Each call makes a new object over the same fakes. It shows what they hold at that moment and
    // knows nothing of an earlier object's errors.
    std::unique_ptr<GeneralSettings> settings()
    {
        return std::make_unique<GeneralSettings>(loginItems, activation, defaults, *updater, activate());
    }
};

TEST(GeneralSettings, LoginToggleShowsWhatTheSystemHoldsAndTheFooterTheLastOutcome)
{
    Fixture f;
    f.loginItems.current = LoginItems::Status::enabled;
    EXPECT_TRUE(f.settings()->opensAtLogin()) << "registered and enabled: on";
    EXPECT_EQ(f.settings()->footer(), std::nullopt);

    f.loginItems.current = LoginItems::Status::notRegistered;
    // One object is kept from here on, because the stored problem has to carry over from one call
    // to the next.
    auto settings = f.settings();
    EXPECT_FALSE(settings->opensAtLogin());

    f.loginItems.registerError = QStringLiteral("Operation not permitted");
    settings->setOpensAtLogin(true);
    EXPECT_FALSE(settings->opensAtLogin()) << "the failed registration leaves the toggle off";
    EXPECT_EQ(settings->loginProblem(), QStringLiteral("Operation not permitted"));
    EXPECT_EQ(settings->footer(), (GeneralSettings::Footer{QStringLiteral("Operation not permitted"),
                                                           GeneralSettings::Footer::Style::error}));
    // After the failure the toggle goes back to off. If that passed through the setter, an
    // "unregister" would follow in the calls.
    EXPECT_EQ(f.loginItems.calls, QStringList{QStringLiteral("register")})
        << "showing the system's answer does not unregister";

    f.loginItems.registerError.reset();
    settings->setOpensAtLogin(true);
    EXPECT_TRUE(settings->opensAtLogin());
    EXPECT_EQ(settings->loginProblem(), std::nullopt) << "a success clears the earlier text";
    EXPECT_EQ(settings->footer(), std::nullopt);

    settings->setOpensAtLogin(false);
    EXPECT_FALSE(settings->opensAtLogin());
    EXPECT_EQ(f.loginItems.calls.back(), QStringLiteral("unregister"));
}

TEST(GeneralSettings, ApprovalNoteShowsWhileTheSystemWaitsAndNoErrorIsStored)
{
    Fixture f;
    // Registering succeeds but leaves the system waiting for the user. That is not a failure, so
    // the toggle reads off and the footer takes the secondary style and not the error one.
    f.loginItems.statusAfterRegister = LoginItems::Status::requiresApproval;
    auto settings = f.settings();
    settings->setOpensAtLogin(true);
    EXPECT_FALSE(settings->opensAtLogin());
    EXPECT_EQ(settings->footer(),
              (GeneralSettings::Footer{QStringLiteral("Approve Pellory in System Settings › General › Login Items."),
                                       GeneralSettings::Footer::Style::secondary}));
}

TEST(GeneralSettings, DockIconRuleAtEachMoment)
{
    Fixture f;
    // This flag is static and outlives each fixture, so the test sets it before relying on it.
    DockIcon::windowIsOpen = false;
    EXPECT_EQ(DockIcon::policy(false, f.defaults), Policy::accessory) << "at launch, no window, key absent";
    // With no window open and no key stored, the first argument alone is enough for the regular
    // policy.
    EXPECT_EQ(DockIcon::policy(true, f.defaults), Policy::regular);

    auto settings = f.settings();
    EXPECT_TRUE(settings->showsDockIconRow());
    settings->setShowsDockIcon(true);
    EXPECT_TRUE(f.defaults.boolean(DockIcon::showDockIconKey));
    EXPECT_EQ(f.activation.last(), Policy::regular) << "kept while the main window is closed";

    DockIcon::windowIsOpen = true;
    // Off is stored, but the policy stays regular for as long as the main window is open.
    settings->setShowsDockIcon(false);
    EXPECT_EQ(f.activation.last(), Policy::regular) << "the main window is open";

    DockIcon::windowIsOpen = false;
    // The value is off already; setting it again still applies the rule afresh, now without the
    // main window, and so reaches accessory.
    settings->setShowsDockIcon(false);
    EXPECT_EQ(f.activation.last(), Policy::accessory) << "only the settings window is open";
    // Three calls of the setter, three activations: the call that repeated the same value counts
    // as well.
    EXPECT_EQ(f.activations, 3) << "every change brings the settings window forward";
}

TEST(GeneralSettings, RowsFollowThePlatformAndTheUpdater)
{
    Fixture none;
    none.activation.dock = false;
    auto noDock = none.settings();
    EXPECT_FALSE(noDock->showsDockIconRow()) << "no Dock, no dead switch";
    EXPECT_FALSE(noDock->showsUpdateRows()) << "no feed, no update rows";

    Fixture feed(true);
    feed.framework.automatic = true;
    auto settings = feed.settings();
    EXPECT_TRUE(settings->showsUpdateRows());
    // The framework already says true, but the object does not take that over until shown() is
    // called.
    EXPECT_FALSE(settings->checksForUpdates()) << "read when the tab shows";
    settings->shown();
    EXPECT_TRUE(settings->checksForUpdates());
    // Goes straight through to the framework, so the choice is held there.
    settings->setChecksForUpdates(false);
    EXPECT_FALSE(feed.framework.automatic);
    settings->checkForUpdates();
    EXPECT_EQ(feed.framework.checks, 1);
    // Only the check brings the app forward; showing the tab and changing the switch added nothing
    // to the count.
    EXPECT_EQ(feed.activations, 1);
}

TEST(LoginItem, FirstLaunchRegistersASystemWideCopyOnceAndNothingElse)
{
    Fixture local;
    // The copy is not system-wide, so nothing is registered and the key stays unset. An installed
    // copy that shares these defaults can still do its own set-up later.
    LoginItem::setUpOnFirstLaunch(local.loginItems, local.defaults);
    EXPECT_TRUE(local.loginItems.calls.isEmpty());
    EXPECT_FALSE(local.defaults.contains(LoginItem::setUpKey)) << "a build folder records nothing";

    Fixture installed;
    installed.loginItems.systemWide = true;
    // The registration is made to fail, to show that the key records the attempt and not its
    // success.
    installed.loginItems.registerError = QStringLiteral("refused");
    LoginItem::setUpOnFirstLaunch(installed.loginItems, installed.defaults);
    EXPECT_EQ(installed.loginItems.calls, QStringList{QStringLiteral("register")});
    EXPECT_TRUE(installed.defaults.boolean(LoginItem::setUpKey));
    LoginItem::setUpOnFirstLaunch(installed.loginItems, installed.defaults);
    EXPECT_EQ(installed.loginItems.calls.size(), 1) << "a failed registration is not retried";
}

} // namespace
