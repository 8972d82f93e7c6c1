// The tray menu's entries as plain data, the shortening of visit titles by user-visible characters,
// and their rendering into a real menu.
#include "FakeBrowsers.h"

#include "ui/shell/MenuBarMenu.h"
#include "ui/shell/MenuRenderer.h"
#include "ui/shell/ShellActions.h"
#include "ui/window/WindowCommands.h"

#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using Action = MenuEntry::Action;
using Kind = MenuEntry::Kind;

// Each entry as one line: "button Reload Ctrl+R", "text Reading…", "separator", "submenu …" with its
// entries indented below.
QStringList outline(const QList<MenuEntry>& entries, const QString& indent = {})
{
    QStringList lines;
    for (const MenuEntry& e : entries) {
        // Indexed by the number behind the kind, so the names must stand in the order of the
        // enum's values.
        const char* kinds[] = {"button", "submenu", "separator", "text"};
        QString line = indent + QString::fromLatin1(kinds[int(e.kind)]);
        if (!e.text.isEmpty())
            line += u' ' + e.text;
        // The portable form reads "Ctrl+O" on each platform, where the native one would differ.
        if (!e.shortcut.isEmpty())
            line += u' ' + e.shortcut.toString(QKeySequence::PortableText);
        // Text lines are left out, so the outline does not tell whether one of them is greyed.
        if (!e.enabled && e.kind != Kind::text)
            line += QStringLiteral(" (disabled)");
        lines.append(line);
        // Children follow their parent directly and take up lines of their own, so positions in
        // the outline differ from those in the entry list.
        lines += outline(e.children, indent + QStringLiteral("  "));
    }
    return lines;
}

// The 33 seconds are there so that a test can see them left out.
const QDateTime updated(QDate(2024, 5, 1), QTime(14, 5, 33));

TEST(MenuBarMenu, EntriesBeforeTheFirstLoadAfterAnEmptyLoadAndWithUpdates)
{
    // A default state has no time of an update, so the submenu says it is reading and no "Updated
    // at" line appears. The C locale keeps the time's format the same on each machine.
    EXPECT_EQ(outline(MenuBarMenu::items({}, QLocale::c())),
              QStringList({QStringLiteral("button Open Pellory Ctrl+O"), QStringLiteral("submenu Recently Visited"),
                           QStringLiteral("  text Reading…"), QStringLiteral("separator"),
                           QStringLiteral("button Reload Ctrl+R"), QStringLiteral("button Settings… Ctrl+,"),
                           QStringLiteral("separator"), QStringLiteral("button Quit Pellory Ctrl+Q")}));

    const QStringList empty = outline(MenuBarMenu::items({{}, updated, false, false}, QLocale::c()));
    EXPECT_EQ(empty.mid(2, 3), QStringList({QStringLiteral("  text No history"), QStringLiteral("separator"),
                                            QStringLiteral("text Updated at 14:05")}))
        << "hours and minutes, the seconds of the locale's short style left out";

    EXPECT_EQ(outline(MenuBarMenu::items({{}, updated, true, false}, QLocale::c())).mid(7),
              QStringList({QStringLiteral("separator"), QStringLiteral("button Check for Updates…"),
                           QStringLiteral("button Quit Pellory Ctrl+Q")}));
    const QList<MenuEntry> waiting = MenuBarMenu::items({{}, updated, true, true}, QLocale::c());
    EXPECT_EQ(waiting[7].text, QStringLiteral("Update Available…"));
    EXPECT_EQ(waiting[7].action, Action::checkForUpdates) << "the same check under both texts";
}

TEST(MenuBarMenu, RecentVisitsInOrderWithShortenedTitles)
{
    const Source chrome = chromeSource(QStringLiteral("Default"));
    QList<HistoryItem> recent = visits(chrome, 10);
    recent[3].title = QString(70, u'x');
    const QList<MenuEntry> entries = MenuBarMenu::items({recent, updated, false, false}, QLocale::c());
    const QList<MenuEntry>& submenu = entries[1].children;
    ASSERT_EQ(submenu.size(), 10) << "no greyed line when there are visits";
    for (qsizetype i = 0; i < submenu.size(); ++i) {
        EXPECT_EQ(submenu[i].action, Action::openVisit);
        // The entry carries the whole visit; for number 3 only the text is cut, and the visit
        // keeps its 70 characters.
        EXPECT_EQ(submenu[i].visit, recent[i]);
    }
    EXPECT_EQ(submenu[3].text, QString(58, u'x') + u'…');
    EXPECT_TRUE(submenu[0].enabled);

    // A visit whose browser is not found here cannot be opened, so its entry is greyed.
    QList<HistoryItem> mixed{visit(Source::safari(), 1, QStringLiteral("https://a.example/")), recent[0]};
    // The last value decides for each source whether its visits can be opened. It was left out
    // above, and the entry checked there is enabled.
    const QList<MenuEntry> some = MenuBarMenu::items(
        {mixed, updated, false, false, [](const Source& source) { return source.kind != Source::Kind::safari; }});
    EXPECT_FALSE(some[1].children[0].enabled);
    EXPECT_TRUE(some[1].children[1].enabled);
}

// In UTF-16 units the accented e is 2 long, the flag 4 and the family 8. Counting units would cut
// e.repeated(60), which is 120 units, and could split a flag or a family in the middle.
TEST(MenuBarMenu, TitlesAreCutByUserVisibleCharacters)
{
    const QString e = QStringLiteral("e\u0301");                 // e and a combining accent: one character
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"); // two regional indicators: one flag
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    struct Case {
        QString title;
        QString expected;
    };
    // Up to 60 characters stay whole; from 61 on the first 58 are kept and an ellipsis is added.
    // Spaces, tabs and no-break spaces at either end of those 58 are then dropped: 56 letters and
    // two spaces leave 56, and three leading spaces leave 55. A newline is not dropped, so 57
    // letters and a newline stay as they are before the ellipsis.
    const Case cases[] = {
        {QString(60, u'a'), QString(60, u'a')},
        {QString(61, u'a'), QString(58, u'a') + u'…'},
        {QString(56, u'a') + QStringLiteral("  ") + QString(10, u'b'), QString(56, u'a') + u'…'},
        {QString(55, u'a') + QStringLiteral(" \t\u00A0") + QString(10, u'b'), QString(55, u'a') + u'…'},
        {QStringLiteral("   ") + QString(70, u'a'), QString(55, u'a') + u'…'},
        {QString(57, u'a') + QStringLiteral("\n") + QString(10, u'b'), QString(57, u'a') + QStringLiteral("\n…")},
        {e.repeated(60), e.repeated(60)},
        {e.repeated(61), e.repeated(58) + u'…'},
        {flag.repeated(70), flag.repeated(58) + u'…'},
        {family.repeated(61), family.repeated(58) + u'…'},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarMenu::shortenedTitle(c.title), c.expected) << c.title.toStdString();
}

TEST(MenuRenderer, RendersEntriesAndCarriesOutTheChosenOne)
{
    const Source chrome = chromeSource(QStringLiteral("Default"));
    QList<HistoryItem> recent = visits(chrome, 2);
    // An ampersand marks a mnemonic in a menu's text and a tab begins its shortcut column, so this
    // title holds both.
    recent[0].title = QStringLiteral("Tom & Jerry\tepisodes");
    QMenu menu;
    QList<HistoryItem> opened;
    int reloads = 0;
    ShellActions actions;
    actions.openVisit = [&](const HistoryItem& item) { opened.append(item); };
    actions.reload = [&] { ++reloads; };
    int iconsAsked = 0;
    const auto fill = [&](const QList<MenuEntry>& entries) {
        MenuRenderer::fill(
            menu, entries, [&](const MenuEntry& entry) { actions.perform(entry); },
            [&](const Source& source) {
                ++iconsAsked;
                EXPECT_EQ(source, chrome);
                return QIcon();
            });
    };
    fill(MenuBarMenu::items({recent, updated, false, false}, QLocale::c()));
    // Filled a second time on purpose: the first submenu has to be gone, or findChildren would
    // count two.
    fill(MenuBarMenu::items({recent, updated, false, false}, QLocale::c()));
    EXPECT_EQ(menu.findChildren<QMenu*>().size(), 1) << "a rebuild replaces the submenu";

    const QList<QAction*> top = menu.actions();
    ASSERT_EQ(top.size(), 8);
    EXPECT_TRUE(top[2]->isSeparator());
    EXPECT_FALSE(top[3]->isEnabled()) << "Updated at is greyed";
    EXPECT_EQ(top[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    top[4]->trigger();
    EXPECT_EQ(reloads, 1);

    QMenu* submenu = top[1]->menu();
    ASSERT_NE(submenu, nullptr);
    ASSERT_EQ(submenu->actions().size(), 2);
    EXPECT_EQ(submenu->actions()[0]->text(), QStringLiteral("Tom && Jerry episodes"))
        << "no mnemonic and no shortcut column made from the title";
    // Two visits in each of two fills, with the icon asked for each time.
    EXPECT_EQ(iconsAsked, 4);
    submenu->actions()[1]->trigger();
    EXPECT_EQ(opened, QList<HistoryItem>{recent[1]});
}

TEST(MenuRenderer, ChoosingAnEntryMayRebuildTheMenuItIsIn)
{
    QMenu menu;
    int reloads = 0;
    const QList<MenuEntry> entries{MenuEntry::button(QStringLiteral("Reload"), Action::reload)};
    // A std::function and not auto, because the body calls fill itself from inside the entry's
    // handler.
    std::function<void()> fill = [&] {
        MenuRenderer::fill(menu, entries, [&](const MenuEntry&) {
            ++reloads;
            fill();
        });
    };
    fill();
    // Triggering runs the handler, which rebuilds the menu while the action is still at work.
    // QPointer turns null if the action is deleted, and the next one is fetched from the menu
    // again and not reused.
    QPointer<QAction> chosen = menu.actions().front();
    chosen->trigger();
    chosen = menu.actions().front();
    chosen->trigger();
    EXPECT_EQ(reloads, 2);
    // Still one entry after three fills: each replaces the old entries and does not add to them.
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST(WindowCommands, MenusAndTheirEnabledStates)
{
    struct Case {
        WindowCommands::State state;
        bool exportEnabled;
        bool reloadEnabled;
        bool help;
    };
    // In these rows the export follows the first flag, reload is off when the second is set, and
    // the third brings the help menu.
    const Case cases[] = {
        {{false, false, false}, false, true, false},
        {{true, true, false}, true, false, false},
        {{true, false, true}, true, true, true},
    };
    for (const Case& c : cases) {
        const QList<WindowCommands::Menu> menus = WindowCommands::menus(c.state);
        // Stops the test on a wrong count, because the lines below index the menus directly.
        ASSERT_EQ(menus.size(), c.help ? 3 : 2);
        EXPECT_EQ(menus[0].entries.front().text, QStringLiteral("Export Bookmarks…"));
        EXPECT_TRUE(menus[0].entries.front().shortcut.isEmpty());
        EXPECT_EQ(menus[0].entries.front().enabled, c.exportEnabled);
        EXPECT_EQ(menus[0].entries.back().text, QStringLiteral("Quit Pellory"));
        // Compared as a whole list, so the menu must hold this one entry and nothing more. The
        // enabled state is set after the entry is made, as it is not among the arguments given to
        // button().
        EXPECT_EQ(menus[1].entries, QList<MenuEntry>{[&] {
                      MenuEntry reload = MenuEntry::button(QStringLiteral("Reload"), Action::reload,
                                                           QKeySequence(Qt::CTRL | Qt::Key_R));
                      reload.enabled = c.reloadEnabled;
                      return reload;
                  }()});
        if (c.help) {
            EXPECT_EQ(menus[2].entries.front().text, QStringLiteral("Check for Updates…"));
        }
    }
}

} // namespace
