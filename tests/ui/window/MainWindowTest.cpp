// The real main window, offscreen, over a library loaded from real browser files in a temporary home.
#include "EventWait.h"
#include "RealProfileHome.h"
#include "RecordingSettingsPages.h"
#include "TempHome.h"
#include "WindowLibrary.h"

#include "ui/LocaleNumbers.h"
#include "ui/export/ExportSheet.h"
#include "ui/export/SaveDialogs.h"
#include "ui/tables/BookmarkTableView.h"
#include "ui/tables/BookmarkTreeView.h"
#include "ui/tables/HistoryView.h"
#include "ui/tables/SectionedTableView.h"
#include "ui/window/DetailPlaceholder.h"
#include "ui/window/FullDiskAccessBanner.h"
#include "ui/window/MainToolbar.h"
#include "ui/window/MainWindow.h"
#include "ui/window/Sidebar.h"
#include "ui/window/SiteFilterBar.h"

#include "platform/SettingsPages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives a whole main window through its sidebar, toolbar, filter bar and menus, then reads back
// its title, subtitle, content widget and library. The fixture writes browser profiles to disk,
// loads a library from them and hands it to the window; the MainWindowStrips tests use stubbed
// profiles instead, to control when Safari's files are refused. Loads and row queries finish
// later, so their results are awaited with EventWait, while changes the window makes within a call
// are checked at once. Window and library use one settings file, through which a choice reaches a
// later window.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is shared by the whole process. It is fixed before the window exists,
        // so that the machine's own locale can't decide the texts compared here, and TearDown sets
        // the C locale again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Members are built before SetUp runs, so the temporary home is already in place when
        // these files are written, and they are there before the library reads them.
        RealProfileHome::write();
        Library::Options options;
        // The callback is dropped and the watcher gets no FileEvents, so a change on disk starts
        // no load. The generation then moves only through what a test does, which the reload tests
        // rely on.
        options.makeWatcher = [](BrowserWatcher::OnChange) {
            return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(), std::unique_ptr<FileEvents>());
        };
        options.removeLeftovers = [] {};
        // Pauses return at once, so a wait made through this hook costs the tests no time.
        options.context.pause = [](std::chrono::milliseconds) {};
        library = std::make_unique<Library>(defaults(), std::move(options));
        window = makeWindow();
        window->show();
        // The window is already showing when the load starts, so it has to follow the library from
        // empty to loaded.
        library->start();
        // The time of the last load is invalid until a load has finished. A failure here is fatal,
        // and googletest then skips the test's body.
        ASSERT_TRUE(EventWait::until([&] { return library->lastLoaded().isValid(); }, std::chrono::seconds(20)));
    }
    void TearDown() override
    {
        // The window was built on a reference to the library, so it has to go first.
        window.reset();
        library.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Each call gives a new object over the same file, so a test can read what the window stored,
    // and a second window starts from what the first one left.
    Defaults defaults() const { return Defaults(settings.filePath(u"settings.ini"_s)); }
    std::unique_ptr<MainWindow> makeWindow()
    {
        return std::make_unique<MainWindow>(*library, defaults(), std::make_unique<RecordingSettingsPages>(false));
    }

    QString subtitle() const { return window->statusBar()->findChild<QLabel*>(u"subtitle"_s)->text(); }
    // Makes the pane's row current, as a click would. A pane without a row fails the test and
    // leaves the selection as it was.
    void choose(const Pane& pane)
    {
        QListWidgetItem* item = window->sidebar()->itemFor(pane);
        ASSERT_NE(item, nullptr);
        window->sidebar()->setCurrentItem(item);
    }
    // Section headers are told from panes by their missing selectable flag. The result holds their
    // texts from top to bottom.
    QStringList headers() const
    {
        QStringList out;
        for (int i = 0; i < window->sidebar()->count(); ++i)
            if (!(window->sidebar()->item(i)->flags() & Qt::ItemIsSelectable))
                out.append(window->sidebar()->item(i)->text());
        return out;
    }

    // Members are destroyed in reverse order, so the home and the settings directory outlive the
    // library and the window that use them.
    TempHome home;
    QTemporaryDir settings;
    std::unique_ptr<Library> library;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, SidebarChoosesThePaneTitleAndSubtitle)
{
    EXPECT_GE(window->minimumSize().width(), 820);
    EXPECT_GE(window->minimumSize().height(), 480);
    EXPECT_EQ(text(window->windowTitle()), "Recent History");
    EXPECT_EQ(text(headers().join(u" | ")), "Library | Safari | Chrome - Personal | Chrome - Work | Edge - Home");
    ASSERT_TRUE(window->sidebar()->currentItem());
    EXPECT_EQ(text(window->sidebar()->currentItem()->text()), "Recent History");

    choose(Pane::history(RealProfileHome::chromeWork().id()));
    EXPECT_EQ(text(window->windowTitle()), "Work History");
    // The arrow keys pass over the section headers.
    choose(Pane::bookmarks());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Sent straight to the sidebar, so the press works whether or not the window has the keyboard
    // focus. One press has to land on a pane, though the Safari header stands in between.
    QApplication::sendEvent(window->sidebar(), &down);
    EXPECT_EQ(text(window->windowTitle()), "Safari History");
    // Safari's bookmark file is missing: its own panes say so.
    choose(Pane::bookmarks(u"safari"_s));
    EXPECT_TRUE(subtitle().contains(u"Bookmarks.plist"_s)) << text(subtitle());

    // With no selection there is no pane: the title falls back to the application's name, and the
    // actions that work on a pane disappear. Reload stays, as it works on the whole library.
    window->sidebar()->clearSelection();
    EXPECT_EQ(text(window->windowTitle()), "Pellory");
    auto* placeholder = qobject_cast<DetailPlaceholder*>(window->detailContent());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(text(placeholder->title()), "Pick something in the sidebar");
    EXPECT_FALSE(window->toolbar()->groupByAction()->isVisible());
    EXPECT_FALSE(window->toolbar()->exportAction()->isVisible());
    EXPECT_TRUE(window->toolbar()->reloadAction()->isVisible());
}

// The history table the window shows now.
HistoryView* historyIn(MainWindow& window)
{
    // Null when the content is some other widget, so a caller asserts before using it.
    return qobject_cast<HistoryView*>(window.detailContent());
}

TEST_F(MainWindowTest, SearchAndSiteFilterNarrowTheRowsAndTheCount)
{
    HistoryView* history = historyIn(*window);
    ASSERT_NE(history, nullptr);
    // Table and subtitle have to agree in the same poll: 12 rows need the subtitle "12 items". A
    // subtitle that lags behind the table keeps the wait going.
    const auto shows = [&](qsizetype rows) {
        return history->table().rowCount() == rows && subtitle() == LocaleNumbers::format(rows) + u" items"_s;
    };
    ASSERT_TRUE(EventWait::until([&] { return history->table().rowCount() > 0; }));
    // The unfiltered count is the yardstick for both filters below: each has to leave more than 0
    // rows and fewer than this.
    const qsizetype all = history->table().rowCount();
    EXPECT_TRUE(EventWait::until([&] { return shows(all); })) << text(subtitle());

    // Typed into the search field: the table asks the browsers' files again.
    window->toolbar()->searchField()->insert(u"google"_s);
    // Asking for fewer rows, but not none, keeps the wait from ending on the full table or on an
    // empty one shown in between.
    ASSERT_TRUE(EventWait::until([&] {
        const qsizetype rows = history->table().rowCount();
        return rows > 0 && rows < all && shows(rows);
    })) << text(subtitle());
    for (const HistoryItem& item : history->table().rows())
        EXPECT_TRUE(item.searchKey.contains(u"google"_s)) << text(item.url);
    // All rows have to be back before the site filter is tried, or the narrowing below could still
    // be that of the search.
    window->toolbar()->searchField()->clear();
    ASSERT_TRUE(EventWait::until([&] { return shows(all); })) << text(subtitle());

    // "Show Only" from a row's menu narrows the window to that row's site.
    const auto row = std::find_if(history->table().rows().cbegin(), history->table().rows().cend(),
                                  [](const HistoryItem& item) { return item.site == u"facebook.com"_s; });
    ASSERT_NE(row, history->table().rows().cend());
    // Emitting the view's signal stands in for a right click on the row. The menu is made within
    // the call, as a child of the history view, so it can be looked up directly afterwards.
    Q_EMIT history->view().menuRequested({row->id}, window->mapToGlobal(QPoint(300, 200)));
    auto* menu = history->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const auto showOnly = std::find_if(actions.cbegin(), actions.cend(),
                                       [](QAction* action) { return action->text() == u"Show Only facebook.com"_s; });
    ASSERT_NE(showOnly, actions.cend());
    (*showOnly)->trigger();
    // Triggering an action from code doesn't close its menu, as a click would, so the menu is
    // closed by hand.
    menu->close();
    auto* bar = window->findChild<SiteFilterBar*>();
    // The bar appears within the trigger, so it is checked at once; the rows follow when their
    // query answers.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(text(bar->text()), "Only facebook.com");
    ASSERT_TRUE(EventWait::until([&] {
        const qsizetype rows = history->table().rowCount();
        return rows > 0 && rows < all && shows(rows);
    })) << text(subtitle());
    for (const HistoryItem& item : history->table().rows())
        EXPECT_EQ(text(item.site), "facebook.com");

    bar->findChild<QPushButton*>(u"showAllSites"_s)->click();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(EventWait::until([&] { return shows(all); })) << text(subtitle());
}

TEST_F(MainWindowTest, BookmarkPanesShowTheTreeUntilSomethingNarrowsThem)
{
    choose(Pane::bookmarks(RealProfileHome::chromePersonal().id()));
    // A bookmarks pane has two possible widgets: the tree when there is no search text, and a flat
    // table once there is. The casts below tell which of them is showing.
    ASSERT_NE(qobject_cast<BookmarkTreeView*>(window->detailContent()), nullptr);
    EXPECT_TRUE(EventWait::until([&] { return subtitle() == u"10 items"_s; })) << text(subtitle());
    // Blanks alone don't count as a search, so the tree stays.
    window->toolbar()->searchField()->insert(u"  "_s);
    EXPECT_NE(qobject_cast<BookmarkTreeView*>(window->detailContent()), nullptr);
    // Added after the two blanks, so the field holds "  news". The leading blanks do no harm: 3 of
    // the 10 bookmarks are found.
    window->toolbar()->searchField()->insert(u"news"_s);
    auto* table = qobject_cast<BookmarkTableView*>(window->detailContent());
    ASSERT_NE(table, nullptr);
    // The tree's count is not the empty table's, which has counted nothing yet.
    EXPECT_EQ(text(subtitle()), "");
    EXPECT_TRUE(EventWait::until([&] { return subtitle() == u"3 items"_s; })) << text(subtitle());
    window->toolbar()->searchField()->clear();
    EXPECT_NE(qobject_cast<BookmarkTreeView*>(window->detailContent()), nullptr);
    // The tree's count is known already, so it is back at once and needs no wait.
    EXPECT_EQ(text(subtitle()), "10 items");

    // Most Visited has counted nothing when it comes; the placeholder has nothing to count.
    choose(Pane::mostVisited());
    EXPECT_EQ(text(subtitle()), "");
    EXPECT_TRUE(EventWait::until([&] { return subtitle().endsWith(u" items"_s); })) << text(subtitle());
    window->sidebar()->clearSelection();
    EXPECT_EQ(text(subtitle()), "");
}

TEST_F(MainWindowTest, ToolbarFollowsThePane)
{
    const Source personal = RealProfileHome::chromePersonal();
    // Writes the menu as one line with a star after the checked entry, so that one comparison
    // covers the choices, their order and the current one.
    const auto labels = [&] {
        QStringList out;
        for (QAction* action : window->toolbar()->groupByMenu()->actions())
            out.append(action->text() + (action->isChecked() ? u"*"_s : QString()));
        return out.join(u' ');
    };
    EXPECT_EQ(text(labels()), "Day* Site None");
    choose(Pane::bookmarks(personal.id()));
    EXPECT_EQ(text(labels()), "Folders* Site");
    EXPECT_TRUE(window->toolbar()->exportAction()->isVisible());
    EXPECT_TRUE(window->toolbar()->exportAction()->isEnabled());
    // Entry 1 is Site in the list compared above.
    window->toolbar()->groupByMenu()->actions().at(1)->trigger();
    EXPECT_EQ(text(labels()), "Folders Site*");
    // Read through a new Defaults object, which shows that the choice was stored and is not just
    // the state of the menu.
    EXPECT_EQ(defaults().string("grouping.bookmarks"), u"site"_s);
    // Edge's profile has no bookmarks.
    choose(Pane::bookmarks(RealProfileHome::edgeHome().id()));
    EXPECT_FALSE(window->toolbar()->exportAction()->isEnabled());
    choose(Pane::mostVisited());
    // None is checked here although Site was just chosen for bookmarks: that choice doesn't carry
    // over to this pane.
    EXPECT_EQ(text(labels()), "None* Site");

    // A widget has the focus only in the active window, and activation may take a moment, so the
    // focus is awaited at the end.
    window->activateWindow();
    // Qt offers a key that may be a shortcut as ShortcutOverride before it sends the KeyPress, so
    // both go out in that order.
    QKeyEvent find(QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(window->sidebar(), &find);
    QApplication::sendEvent(window->sidebar(), &press);
    EXPECT_TRUE(EventWait::until([&] { return window->toolbar()->searchField()->hasFocus(); }));
}

TEST_F(MainWindowTest, SiteFilterBarShowsUntilShowAllSites)
{
    auto* bar = window->findChild<SiteFilterBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // Set on the content view directly, so this test needs no row and no menu.
    window->contentView().onlySite(u"chrome.google.com"_s);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(text(bar->text()), "Only chrome.google.com");
    // The site filter belongs to the window and not to a pane, so it has to outlast a change of
    // pane.
    choose(Pane::bookmarks());
    EXPECT_TRUE(bar->isVisible());
    bar->findChild<QPushButton*>(u"showAllSites"_s)->click();
    EXPECT_FALSE(bar->isVisible());
    // The filter itself is gone and not just its bar: no site is nullopt.
    EXPECT_EQ(window->contentView().site(), std::nullopt);
}

TEST_F(MainWindowTest, SwitchingTheShownProfileOffSelectsAllSources)
{
    const Source work = RealProfileHome::chromeWork();
    choose(Pane::history(work.id()));
    // Read before the switch, because switching a profile off leads to a new load.
    const qint64 generation = library->generation();
    library->setEnabled(false, work);
    // Not loading is also true before the new load begins, so a higher generation is asked for as
    // well.
    ASSERT_TRUE(EventWait::until([&] { return library->generation() > generation && !library->isLoading(); },
                                 std::chrono::seconds(20)));
    EXPECT_EQ(text(window->windowTitle()), "Recent History");
    ASSERT_TRUE(window->sidebar()->currentItem());
    // Qt's item views keep the current item and the selection apart, so a row could be current
    // without being selected. Both are checked.
    EXPECT_TRUE(window->sidebar()->currentItem()->isSelected());
    EXPECT_EQ(text(window->sidebar()->currentItem()->text()), "Recent History");
    EXPECT_FALSE(headers().contains(u"Chrome - Work"_s));
}

TEST_F(MainWindowTest, ExportsThroughTheSheetAndASaveDialog)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QStringList offered;
    // Stands in for the save dialog: it notes the suggested name and answers with a fixed path, so
    // the export runs without anyone choosing a file.
    const ScopedSaveDialogs dialogs({[&](const SavePrompt& prompt) -> std::optional<QString> {
                                         offered.append(prompt.suggestedName);
                                         return out.filePath(u"bookmarks.html"_s);
                                     },
                                     [](const QString&, const QString&) {}});
    // Counting starts before the pane is chosen, so the 1 expected below is the signal of that one
    // choice.
    int actionChanges = 0;
    QObject::connect(window.get(), &MainWindow::exportActionChanged, window.get(), [&] { ++actionChanges; });
    choose(Pane::bookmarks(RealProfileHome::chromePersonal().id()));
    ASSERT_TRUE(window->exportAction());
    EXPECT_EQ(window->exportAction()->sourceID, RealProfileHome::chromePersonal().id());
    EXPECT_EQ(actionChanges, 1);

    window->toolbar()->exportAction()->trigger();
    // A QPointer turns null when its object is deleted, so the wait for the sheet to go can accept
    // either a hidden sheet or a deleted one.
    QPointer<ExportSheet> sheet = window->exportSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(EventWait::until([&] { return sheet->isVisible(); }));
    sheet->findChild<QPushButton*>(u"export"_s)->click();
    // The prompt is answered inside click(), so the name is on the list by the time it returns.
    EXPECT_EQ(offered, QStringList{u"Chrome Personal Bookmarks"_s});
    EXPECT_TRUE(EventWait::until([&] { return !sheet || !sheet->isVisible(); }));
    // The window's sheet and the content view's request are kept separately and both have to be
    // cleared, or the next export would start from old state.
    EXPECT_EQ(window->exportSheet(), nullptr);
    EXPECT_EQ(window->contentView().exporting(), std::nullopt);
    QFile written(out.filePath(u"bookmarks.html"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(html.contains(u"https://doc.qt.io/qt-6/"_s));
    EXPECT_TRUE(html.contains(u"Minestrone"_s));

    // The sidebar row's menu opens the sheet for all browsers.
    std::unique_ptr<QMenu> menu = window->sidebar()->menuFor(window->sidebar()->itemFor(Pane::bookmarks()));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(text(menu->actions().first()->text()), "Export Bookmarks\u2026");
    menu->actions().first()->trigger();
    // A default request names no source, which stands for all browsers, and the sheet's panel then
    // has no source ID either.
    EXPECT_EQ(window->contentView().exporting(), ExportRequest{});
    ASSERT_TRUE(window->exportSheet());
    EXPECT_EQ(window->exportSheet()->panel().sourceID(), std::nullopt);
}

TEST_F(MainWindowTest, ReloadSymbolTurnsWhileItsLoadRuns)
{
    // Seen as the window renders: a load that ends at once may start and stop the turning in one call.
    bool turned = false;
    QObject::connect(&window->contentView(), &ContentView::changed, window.get(), [&] {
        // Once true, the flag stays true. It takes a single signal during which the view is
        // reloading and the symbol is turning.
        turned = turned || (window->contentView().isReloading() && window->toolbar()->isTurning());
    });
    const qint64 generation = library->generation();
    window->toolbar()->reloadAction()->trigger();
    ASSERT_TRUE(EventWait::until([&] { return library->generation() > generation && !library->isLoading(); },
                                 std::chrono::seconds(20)));
    EXPECT_TRUE(turned);
    EXPECT_FALSE(window->toolbar()->isTurning());
}

TEST_F(MainWindowTest, KeepsItsSizeAcrossWindows)
{
    window->resize(1000, 700);
    // The new size has to be in effect before the window closes, or the old size could be the one
    // that is kept.
    ASSERT_TRUE(EventWait::until([&] { return window->size() == QSize(1000, 700); }));
    window->close();
    // The right side runs first, so the new window is built while the closed one still exists.
    // They have only the settings file in common, and the size comes from there.
    window = makeWindow();
    window->show();
    EXPECT_EQ(window->size(), QSize(1000, 700));
}

} // namespace

namespace {

TEST(MainWindowStrips, BannerWhileSafariIsRefusedStandsAboveTheFilterBar)
{
    StubProfile safari{Source::safari()};
    // The stub reports Safari's files as refused, so no real folder with changed permissions is
    // needed.
    safari.refused = true;
    WindowLibrary stubs({safari});
    MainWindow window(stubs.library(), stubs.defaults(), std::make_unique<RecordingSettingsPages>(false));
    window.show();
    auto* banner = window.findChild<FullDiskAccessBanner*>();
    ASSERT_NE(banner, nullptr);
    // Nothing has loaded yet, so no refusal is known. The banner comes with the first load.
    EXPECT_FALSE(banner->isVisible());
    ASSERT_TRUE(stubs.start());
    EXPECT_TRUE(banner->isVisible());

    window.contentView().onlySite(u"apple.com"_s);
    // With no pane the content is the placeholder, and the filter bar still has to show above it.
    window.contentView().setPane(std::nullopt);
    auto* bar = window.findChild<SiteFilterBar*>();
    // Top to bottom: banner, filter bar, then the content.
    EXPECT_TRUE(EventWait::until([&] {
        // QRect's bottom() is top + height - 1: a strip at 0 that is 30 high ends at 29, and the
        // next may start at 30. A strict less-than therefore allows strips that touch but none
        // that overlap.
        return bar->isVisible() && banner->geometry().bottom() < bar->geometry().top() &&
               bar->geometry().bottom() < window.detailContent()->geometry().top();
    })) << banner->y()
        << " " << bar->y() << " " << window.detailContent()->y();

    // A new stub isn't refused unless told so, so this reload stands for access having been given,
    // and the banner has to go.
    StubProfile readable{Source::safari()};
    ASSERT_TRUE(stubs.reload({readable}));
    EXPECT_FALSE(banner->isVisible());
}

// The hint names the folder of the file that was refused, Safari's container folder when it was that.
TEST(MainWindowStrips, BannerNamesTheFolderOfTheRefusedFile)
{
    StubProfile safari{Source::safari()};
    safari.refused = true;
    // The path reaches the hint through the load's result, so it need not lie in this machine's
    // home.
    safari.refusedFolder = u"/home/someone/Library/Containers/com.apple.Safari/Data/Library/Safari"_s;
    WindowLibrary stubs({safari});
    // The platform's own pages are used here, because the wording of the hint comes from them.
    MainWindow window(stubs.library(), stubs.defaults(), SettingsPages::create());
    window.show();
    ASSERT_TRUE(stubs.start());
    auto* banner = window.findChild<FullDiskAccessBanner*>();
    ASSERT_TRUE(banner->isVisible());
    const auto hint = [&] { return banner->findChild<QLabel*>(u"hint"_s)->text(); };
    EXPECT_EQ(hint(), u"Make the folder %1 and its files readable to you, then reload."_s.arg(safari.refusedFolder));

    // The same banner now has to name another folder, so the hint must be renewed with each load
    // and not fixed at the first refusal.
    safari.refusedFolder = u"/home/someone/Library/Safari"_s;
    ASSERT_TRUE(stubs.reload({safari}));
    EXPECT_EQ(hint(), u"Make the folder %1 and its files readable to you, then reload."_s.arg(safari.refusedFolder));
}

TEST_F(MainWindowTest, TheDesktopsKeysWorkAndEveryToolbarControlHasAName)
{
    window->activateWindow();
    // Typed keys and focus depend on an active window, so the test stops here if the window
    // doesn't become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* search = window->toolbar()->searchField();

    // Escape in the search field empties it.
    search->setFocus();
    QTest::keyClicks(search, u"news"_s);
    EXPECT_EQ(text(window->contentView().search()), "news");
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(window->contentView().search().isEmpty());

    // F5 reloads, as the toolbar's Reload does.
    QSignalSpy reloads(window->toolbar()->reloadAction(), &QAction::triggered);
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(reloads.size(), 1);

    // Screen readers get a name for every control of the toolbar, the search field's clear button too.
    QStringList names;
    // findChildren searches the whole tree below the toolbar, which is how the clear button inside
    // the search field is found.
    for (QWidget* control : window->toolbar()->findChildren<QWidget*>()) {
        // Only buttons and line edits count as controls; layout helpers and other plain widgets
        // may go without a name.
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control))
            continue;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
        names.append(control->accessibleName());
    }
    for (const QString& name : {u"Search"_s, u"Clear Search"_s, u"Group By"_s, u"Reload"_s, u"Export Bookmarks"_s})
        EXPECT_TRUE(names.contains(name)) << text(name) << " in " << text(names.join(u", "_s));

    // Ctrl+W closes the window.
    QTest::keySequence(window.get(), QKeySequence::Close);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, TabReachesEveryControlOfTheToolbar)
{
    // A bookmarks pane is chosen because the walk needs Group By, Reload and Export all shown and
    // enabled.
    choose(Pane::bookmarks());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    MainToolbar* toolbar = window->toolbar();
    // An action is no widget and can't take the focus, so the list holds the button the toolbar
    // made for each. They are listed in the order Tab should reach them, which the last checks
    // use.
    const QList<std::pair<const char*, QWidget*>> controls{
        {"Group By", toolbar->widgetForAction(toolbar->groupByAction())},
        {"Reload", toolbar->widgetForAction(toolbar->reloadAction())},
        {"Export Bookmarks", toolbar->widgetForAction(toolbar->exportAction())},
    };
    // The toolbar lays out the button of an action it has just shown a moment later.
    for (const auto& [name, control] : controls) {
        ASSERT_NE(control, nullptr) << name;
        // Tab passes over hidden and disabled widgets, so a walk begun too early would miss this
        // button.
        ASSERT_TRUE(EventWait::until([&] { return control->isVisible() && control->isEnabled(); })) << name;
    }
    QLineEdit* search = toolbar->searchField();
    search->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(EventWait::until([&] { return search->hasFocus(); }));

    // Once round the window's focus chain, forwards.
    QList<QWidget*> reached;
    // The walk normally ends when the search field has the focus again. The limit of 50 presses
    // stops it if the focus is caught in a circle that leaves the field out.
    for (int i = 0; i < 50; ++i) {
        // Each press goes to the widget that has the focus now, since the focus moves on every
        // round.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == search)
            break;
        reached.append(QApplication::focusWidget());
    }
    // Tells a finished circle from a walk that ran out of presses.
    EXPECT_EQ(QApplication::focusWidget(), search);
    for (const auto& [name, control] : controls)
        EXPECT_TRUE(reached.contains(control)) << name;
    // In the order they stand.
    const auto at = [&](int i) { return reached.indexOf(controls[i].second); };
    // indexOf gives -1 for a widget that was not reached, which would pass as the earliest place;
    // the contains checks above report that case.
    EXPECT_LT(at(0), at(1));
    EXPECT_LT(at(1), at(2));
}

} // namespace
