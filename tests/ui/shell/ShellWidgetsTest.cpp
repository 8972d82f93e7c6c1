// The shell's widgets over their logic: the tray menu follows the library and holds still while it is
// open, the window's menu bar follows loading and the export offer, the General tab renders its rows
// and footer, and the Settings window holds its two tabs at a fixed width, as high as its shown content needs.
#include "EventWait.h"
#include "ShellFixture.h"
#include "StoreHarness.h"

#include "ui/settings/GeneralSettings.h"
#include "ui/settings/GeneralSettingsTab.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/TrayIcon.h"
#include "ui/shell/TrayIconImage.h"
#include "ui/shell/Updater.h"
#include "ui/window/WindowMenus.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Finds the time line by its prefix, so its position in the menu does not matter. An empty result
// means there is no such line, which the tests read as no finished load being shown yet. The text
// is returned rather than the action, so it can still be compared after the menu has been updated.
QString updatedAt(TrayIcon& tray)
{
    for (QAction* action : tray.menu().actions())
        if (action->text().startsWith(QStringLiteral("Updated at ")))
            return action->text();
    return {};
}

// One Chrome profile whose every read takes delay, a library over it (not started) and an updater
// without a feed.
struct OneProfile {
    // The order of the members matters: the updater is initialised from the framework above it,
    // and the library is destroyed before the harness that made it.
    StoreHarness harness;
    std::unique_ptr<Library> library;
    FakeUpdateFramework framework;
    Updater updater{framework};

    // The profile and its delay are in place before make(), so even the first load meets the slow
    // read.
    explicit OneProfile(std::chrono::milliseconds delay)
    {
        harness.browsers.chromiumProfiles = {chromeSource(QStringLiteral("Default"))};
        harness.browsers.sources[QStringLiteral("chrome/Default")].delay = delay;
        library = harness.make();
    }
};

// Looks through the menus below the bar for an exact text, including the single "…" character, and
// returns the first match or null. Tests call it again after a change instead of keeping the
// pointer, so they hold even if a menu replaces its actions.
QAction* action(QMenuBar& bar, const QString& text)
{
    for (QMenu* menu : bar.findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

TEST(TrayIcon, MenuFollowsTheLibraryButHoldsStillWhileOpen)
{
    StoreHarness harness;
    harness.browsers.chromiumProfiles = {chromeSource(QStringLiteral("Default"))};
    harness.browsers.sources[QStringLiteral("chrome/Default")].history =
        visits(harness.browsers.chromiumProfiles.front(), 12);
    std::unique_ptr<Library> library = harness.make();
    FakeUpdateFramework framework;
    Updater updater(framework);
    TrayIcon tray(*library, updater, {}, {});
    // Before the first load, the submenu of the second top-level item holds a placeholder and the
    // menu has no time line.
    EXPECT_EQ(tray.menu().actions().at(1)->menu()->actions().at(0)->text(), QStringLiteral("Reading…"));
    EXPECT_EQ(updatedAt(tray), QString());

    library->start();
    ASSERT_TRUE(StoreHarness::loaded(*library, 1));
    // loaded() speaks for the library only; the menu may follow a little later, so its own text is
    // waited for separately.
    ASSERT_TRUE(EventWait::until([&] { return !updatedAt(tray).isEmpty(); }));
    // The source holds 12 visits, so a size of 10 shows that the menu cuts the list.
    EXPECT_EQ(tray.menu().actions().at(1)->menu()->actions().size(), 10) << "the ten latest visits";
    const QString first = updatedAt(tray);

    tray.menu().popup(QPoint(10, 10));
    ASSERT_TRUE(EventWait::until([&] { return tray.menu().isVisible(); }));
    // The clock moves on by an hour so that the second load must give another time text. Without
    // that, an unchanged line would not show that the open menu was held still.
    harness.now = harness.now.addSecs(3600);
    library->load();
    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    EXPECT_EQ(updatedAt(tray), first) << "the library holds the menu's time while the menu is open";

    tray.menu().hide();
    EXPECT_TRUE(EventWait::until([&] { return updatedAt(tray) != first; })) << "and catches up once it closes";
}

TEST(TrayIcon, VisitsNameTheirAddressAndSourceAndAreCheckedAgainWhenTheMenuShows)
{
    StoreHarness harness;
    const Source chrome = chromeSource(QStringLiteral("Default"), QStringLiteral("Person 1"));
    const Source edge = edgeSource(QStringLiteral("Default"), QStringLiteral("Person 1"));
    harness.browsers.chromiumProfiles = {chrome, edge};
    // One page visited in both browsers: the same title twice.
    harness.browsers.sources[chrome.id()].history = {visit(chrome, 1, QStringLiteral("https://a.example/page"))};
    harness.browsers.sources[edge.id()].history = {visit(edge, 2, QStringLiteral("https://a.example/page"))};
    std::unique_ptr<Library> library = harness.started();
    ASSERT_TRUE(StoreHarness::loaded(*library, 1));
    FakeUpdateFramework framework;
    Updater updater(framework);
    // The tray gets a lambda that refers to this flag, so changing it later changes the tray's
    // next answer without building a new tray.
    bool edgeInstalled = false;
    TrayIcon tray(*library, updater, {}, {},
                  [&](Source::Kind kind) { return kind != Source::Kind::edge || edgeInstalled; });
    // Fetches the actions anew on each call, because the submenu may be filled again between two
    // checks.
    const auto visitActions = [&] { return tray.menu().actions().at(1)->menu()->actions(); };
    ASSERT_TRUE(EventWait::until([&] { return visitActions().size() == 2; }));
    const QString edgeTip = QStringLiteral("https://a.example/page\n") + edge.label();
    // The two visits share a title, so the row is found by its tooltip, which is the address, a
    // line break and the source's label. Null means no such row and is asserted against before
    // each use.
    const auto edgeVisit = [&]() -> QAction* {
        for (QAction* a : visitActions())
            if (a->toolTip() == edgeTip)
                return a;
        return nullptr;
    };
    // A set leaves the order of the rows out of the comparison, and two visits with the same
    // tooltip would leave just one entry in it.
    QSet<QString> tips;
    for (QAction* a : visitActions())
        tips.insert(a->toolTip());
    EXPECT_EQ(tips, QSet<QString>({edgeTip, QStringLiteral("https://a.example/page\n") + chrome.label()}));
    EXPECT_TRUE(tray.menu().actions().at(1)->menu()->toolTipsVisible());
    ASSERT_NE(edgeVisit(), nullptr);
    EXPECT_FALSE(edgeVisit()->isEnabled()) << "Edge is not installed";

    // Nothing in the test tells the tray of this change, so the row can become enabled only if
    // showing the menu asks the predicate again.
    edgeInstalled = true;
    tray.menu().popup(QPoint(10, 10));
    ASSERT_TRUE(EventWait::until([&] { return tray.menu().isVisible(); }));
    ASSERT_NE(edgeVisit(), nullptr);
    EXPECT_TRUE(edgeVisit()->isEnabled()) << "installed since: asked again as the menu shows";
    tray.menu().hide();
}

TEST(TrayIcon, AnItemChosenFromAMenuThatCatchesUpOnClosingIsCarriedOut)
{
    // The delay of 100 ms keeps the first load running while the menu is popped up. The load then
    // ends under an open menu, which leaves an update waiting for the close.
    OneProfile p(std::chrono::milliseconds(100));
    Library* library = p.library.get();
    int quits = 0;
    ShellActions actions;
    actions.quit = [&] { ++quits; };
    TrayIcon tray(*library, p.updater, actions, {});

    // Opened before the first load ends: the menu shows "Reading…" until it closes.
    library->start();
    tray.menu().popup(QPoint(10, 10));
    ASSERT_TRUE(EventWait::until([&] { return tray.menu().isVisible(); }));
    ASSERT_TRUE(StoreHarness::loaded(*library, 1));
    EXPECT_EQ(updatedAt(tray), QString()) << "held while open";

    // The quit item is the last one in the menu; the text check guards against clicking another
    // item if that changes.
    QAction* quit = tray.menu().actions().back();
    ASSERT_EQ(quit->text(), QStringLiteral("Quit Pellory"));
    // Real mouse events are used because QMenu closes itself while it handles a click on an item.
    // That close lets the waiting update in just as the choice is being carried out, and calling
    // trigger() on the action would skip this overlap.
    const QPoint item = tray.menu().actionGeometry(quit).center();
    // Moving there first makes the item the menu's current one before the button is pressed.
    QTest::mouseMove(&tray.menu(), item);
    QTest::mouseClick(&tray.menu(), Qt::LeftButton, {}, item);
    EXPECT_TRUE(EventWait::until([&] { return quits == 1; })) << "the choice survives the menu catching up";
    // The other half of the bargain: carrying out the choice must not swallow the waiting update.
    EXPECT_TRUE(EventWait::until([&] { return !updatedAt(tray).isEmpty(); }));
}

TEST(TrayIconImage, ReadsOnLightAndDarkPanels)
{
    for (const int size : {16, 22, 48}) {
        const QImage image = TrayIconImage::draw(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent around the disc";
        bool light = false;
        bool dark = false;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pixels less than 90% opaque are skipped, since what one sees there is partly the
                // panel behind them and their own colour proves no contrast.
                if (c.alphaF() < 0.9)
                    continue;
                // One pixel of each kind is enough, and middle tones count for neither: a
                // lightness of 0.95 sets light, 0.2 sets dark and 0.5 sets nothing.
                light = light || c.lightnessF() > 0.9;
                dark = dark || c.lightnessF() < 0.3;
            }
        EXPECT_TRUE(light) << size << ": a light wheel stands out on a dark panel";
        EXPECT_TRUE(dark) << size << ": a dark rim stands out on a light panel";
    }
}

TEST(WindowMenus, ReloadFollowsLoadingAndExportTheWindowsOffer)
{
    // With reads of 200 ms, the loading state lasts long enough for the wait below to catch it.
    OneProfile p(std::chrono::milliseconds(200));
    Library* library = p.library.get();
    Updater& updater = p.updater;
    bool offersExport = false;
    int exports = 0;
    ShellActions actions;
    actions.exportBookmarks = [&] { ++exports; };
    // The bar is declared before the menus that work on it, so it also outlives them.
    QMenuBar bar;
    WindowMenus menus(
        bar, *library, updater, [&] { return offersExport; }, actions);

    QAction* reload = action(bar, QStringLiteral("Reload"));
    QAction* exportBookmarks = action(bar, QStringLiteral("Export Bookmarks…"));
    // Both pointers are checked here because action() gives null for a text it does not find.
    ASSERT_TRUE(reload && exportBookmarks);
    EXPECT_EQ(reload->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_FALSE(exportBookmarks->isEnabled()) << "the window offers no export";
    EXPECT_EQ(action(bar, QStringLiteral("Check for Updates…")), nullptr) << "no feed, no Help item";

    library->start();
    ASSERT_TRUE(EventWait::until([&] { return library->isLoading(); }));
    reload = action(bar, QStringLiteral("Reload"));
    EXPECT_FALSE(reload->isEnabled()) << "disabled while loading";
    ASSERT_TRUE(StoreHarness::loaded(*library, 1));
    // No refresh() is called before this check, so the menus must have followed the end of loading
    // by themselves.
    EXPECT_TRUE(action(bar, QStringLiteral("Reload"))->isEnabled());

    offersExport = true;
    // Changing the flag sends no signal, so the menus have to be told to ask the window's
    // predicate again.
    menus.refresh();
    exportBookmarks = action(bar, QStringLiteral("Export Bookmarks…"));
    // This is a precondition of the next step: QAction::trigger() does nothing on a disabled
    // action, and the count would stay 0.
    ASSERT_TRUE(exportBookmarks->isEnabled());
    exportBookmarks->trigger();
    EXPECT_EQ(exports, 1);
}

TEST(GeneralSettingsTab, RendersTheRowsThePlatformHasAndTheFooter)
{
    ShellFixture f;
    f.activation.dock = false;
    FakeUpdateFramework framework;
    Updater updater(framework);
    GeneralSettings settings(f.loginItems, f.activation, f.defaults, updater, f.activate());
    GeneralSettingsTab tab(settings);
    // The tab is shown before the footer is checked, because isVisible() is false for any child of
    // a hidden window, whatever the child's own state.
    tab.show();

    EXPECT_EQ(tab.findChildren<QCheckBox*>().size(), 1) << "only Open at login: no Dock, no feed";
    EXPECT_EQ(tab.findChildren<QPushButton*>().size(), 0);
    auto* login = tab.findChild<QCheckBox*>(QStringLiteral("opensAtLogin"));
    auto* footer = tab.findChild<QLabel*>(QStringLiteral("footer"));
    ASSERT_TRUE(login && footer);
    EXPECT_FALSE(footer->isVisible());

    // The error is set before the click, so the registration the click starts fails and the box
    // has to go back to unchecked.
    f.loginItems.registerError = QStringLiteral("Could not write the entry");
    login->click();
    EXPECT_FALSE(login->isChecked()) << "the toggle shows what the system holds";
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->text(), QStringLiteral("Could not write the entry"));
    EXPECT_EQ(footer->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Exactly one call: setting the box back after the failure must not count as a second click
    // and reach the login items again.
    EXPECT_EQ(f.loginItems.calls, QStringList{QStringLiteral("register")});

    // The same click now succeeds, which must also clear the message of the earlier failure.
    f.loginItems.registerError.reset();
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_FALSE(footer->isVisible());
}

// Every shown widget of the window lies inside it, and every shown text has the height its lines need
// at its width: nothing is cut off.
testing::AssertionResult showsAllOf(const QWidget& window)
{
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        // isVisibleTo() leaves out widgets hidden within the window, such as the page of the tab
        // that is not current, whose geometry says nothing about what is shown.
        if (!child->isVisibleTo(&window))
            continue;
        // A child's own position is relative to its parent, so it is mapped to the window before
        // the two rectangles are compared. In a window 300 pixels high, a child at y 280 with a
        // height of 30 reaches outside.
        const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
        if (!window.rect().contains(inWindow))
            return testing::AssertionFailure()
                   << child->metaObject()->className() << " " << child->objectName().toStdString()
                   << " reaches outside the window's " << window.height() << " pixels";
        const auto* label = qobject_cast<const QLabel*>(child);
        // Wrapping is checked first because only then does the needed height depend on the width.
        // A label that needs 48 pixels at its width but has 32 is reported as cut.
        if (label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            return testing::AssertionFailure() << "the text \"" << label->text().toStdString() << "\" is cut";
    }
    return testing::AssertionSuccess();
}

// Owns what a Settings window needs. The members are declared in the order they depend on each
// other, so the view is destroyed first, while the settings and the library it was given still
// exist.
struct Settings {
    ShellFixture f;
    // The feed is set inside the initialiser because the updater is constructed from the framework
    // before the constructor's body runs; a feed set there would come after the updater had been
    // built.
    FakeUpdateFramework framework = [] {
        FakeUpdateFramework withFeed;
        withFeed.feedValue = QStringLiteral("https://example.com/feed.xml");
        return withFeed;
    }();
    Updater updater{framework};
    std::unique_ptr<GeneralSettings> general;
    StoreHarness harness;
    std::unique_ptr<Library> library = harness.started();
    std::unique_ptr<SettingsView> view;

    Settings()
    {
        // The settings come first, since the view on the next line is given a reference to them.
        general = std::make_unique<GeneralSettings>(f.loginItems, f.activation, f.defaults, updater, f.activate());
        view = std::make_unique<SettingsView>(*general, *library);
    }
};

TEST(SettingsView, TwoTabsAtAFixedWidthAsHighAsTheShownTabNeeds)
{
    Settings s;
    SettingsView& view = *s.view;
    view.show();
    EXPECT_EQ(view.width(), 420);
    // Equal limits mean that the user cannot change the width either.
    EXPECT_EQ(view.minimumWidth(), view.maximumWidth());
    ASSERT_EQ(view.tabs()->count(), 2);
    EXPECT_EQ(view.tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(view.tabs()->tabText(1), QStringLiteral("Browser Profiles"));
    EXPECT_FALSE(view.tabs()->tabIcon(0).isNull());
    EXPECT_EQ(view.findChildren<QCheckBox*>().size(), 3) << "with a feed and a Dock: all three toggles";
    EXPECT_NE(view.findChild<QPushButton*>(QStringLiteral("checkForUpdates")), nullptr);
    EXPECT_TRUE(showsAllOf(view));
    // Kept for the way back: after a visit to the other tab, the height must return to exactly
    // this value.
    const int general = view.height();
    EXPECT_LT(general, 300) << "as high as the General tab needs";

    view.tabs()->setCurrentIndex(1);
    // The height is waited for, as the new layout may settle only once events have run. The bounds
    // of 300 and 360 leave a gap, so no height can pass for both tabs.
    EXPECT_TRUE(EventWait::until([&] { return view.height() > 360; })) << "and as the profile list needs";
    EXPECT_TRUE(showsAllOf(view));
    EXPECT_EQ(view.width(), 420);
    view.tabs()->setCurrentIndex(0);
    EXPECT_TRUE(EventWait::until([&] { return view.height() == general; })) << "and back";

    // Ctrl+W closes it.
    view.activateWindow();
    // Shortcuts go to the active window, so the key sequence is sent only once the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keySequence(&view, QKeySequence::Close);
    EXPECT_FALSE(view.isVisible());
}

TEST(SettingsView, GrowsForAFailureTextThatWrapsAndShrinksWhenItGoes)
{
    Settings s;
    SettingsView& view = *s.view;
    view.show();
    // The height without a footer, which serves as the baseline for both growing and shrinking.
    const int before = view.height();
    // The text is far too long for one line at the window's fixed width, so the footer has to
    // wrap.
    s.f.loginItems.registerError = QStringLiteral(
        "Could not write the entry in the autostart folder of this user: the disk is full, or the folder is "
        "not writable, so Pellory will not start at login until that changes.");
    auto* login = view.findChild<QCheckBox*>(QStringLiteral("opensAtLogin"));
    ASSERT_NE(login, nullptr);
    login->click();
    auto* footer = view.findChild<QLabel*>(QStringLiteral("footer"));
    ASSERT_TRUE(footer && footer->isVisible());
    // The growth must exceed two text lines: with a font height of 16, more than 32 pixels. Making
    // room for a single line would fail.
    EXPECT_TRUE(EventWait::until([&] { return view.height() > before + 2 * footer->fontMetrics().height(); }))
        << "the window grows by the text's lines";
    EXPECT_TRUE(showsAllOf(view));
    s.f.loginItems.registerError.reset();
    login->click();
    EXPECT_TRUE(EventWait::until([&] { return view.height() == before; })) << "and shrinks back without it";
}

TEST(SettingsView, OpensCentredOnTheScreenAndStaysOnItAsItGrows)
{
    Settings s;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Centred before it is shown, so the check below is about where the window opens and not about
    // a later move.
    s.view->centreOn(screen);
    s.view->show();
    // The distance is measured as the sum of both axes: an offset of (3, -4) counts as 7 and
    // passes, while (5, 5) counts as 10 and fails.
    const QPoint offset = s.view->frameGeometry().center() - screen->availableGeometry().center();
    // Up to the width of a window frame, which is known only once the window shows.
    EXPECT_LE(offset.manhattanLength(), 8)
        << "centre " << s.view->frameGeometry().center().x() << "," << s.view->frameGeometry().center().y();

    // Placed low on the screen for the short General tab, then grown for the profile list.
    s.view->move(s.view->x(), screen->availableGeometry().bottom() - s.view->frameGeometry().height() - 10);
    // The move may take effect late, so the test waits until the window really lies above the
    // lower edge before it lets the window grow.
    ASSERT_TRUE(
        EventWait::until([&] { return s.view->frameGeometry().bottom() < screen->availableGeometry().bottom(); }));
    s.view->tabs()->setCurrentIndex(1);
    ASSERT_TRUE(EventWait::until([&] { return s.view->height() > 360; }));
    // The window began about 10 pixels above the lower edge and grows by far more, so it fits
    // again only if it also moves up.
    EXPECT_TRUE(EventWait::until([&] { return screen->availableGeometry().contains(s.view->frameGeometry()); }))
        << "bottom " << s.view->frameGeometry().bottom() << " of " << screen->availableGeometry().bottom();
}

} // namespace
