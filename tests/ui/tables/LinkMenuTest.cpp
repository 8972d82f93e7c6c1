/*
 * Checks the menu offered for a selection of links: which entries it has, in what order, which are
 * enabled and what they do when run. A LinkMenu takes the links, a callback for narrowing to a
 * site, an edit target and a history source, and gives its entries as plain data, so most checks
 * need no QMenu; one test renders them into a real one. FakeApplications comes first in each menu
 * test, because the installed browsers decide which entries appear and are enabled, and it records
 * each start for comparison. The last test covers how an edit target is derived from a list of
 * sources.
 */
#include "ui/tables/LinkMenu.h"

#include "FakeApplications.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

using Start = FakeApplications::Start;

const QString safariID = u"com.apple.Safari"_s;

Source chromium(Source::Kind kind, const QString& profile, const QString& name)
{
    return Source{kind, profile, name, Source::SafariBookmarks::none()};
}

const Source work = chromium(Source::Kind::chrome, u"Profile 1"_s, u"Work"_s);
const Source home = chromium(Source::Kind::edge, u"Default"_s, u"Home"_s);

// The entries as one line each: "-" for a separator, a disabled entry in parentheses.
QStringList read(const QList<LinkMenuEntry>& entries)
{
    QStringList lines;
    for (const LinkMenuEntry& entry : entries)
        lines.append(entry.separator ? u"-"_s : entry.enabled ? entry.text : u'(' + entry.text + u')');
    return lines;
}

// Writes the same notation as for plain entries. In a QMenu a separator is an action too and takes
// a position of its own.
QStringList read(const QMenu& menu)
{
    QStringList lines;
    for (const QAction* action : menu.actions())
        lines.append(action->isSeparator() ? u"-"_s
                     : action->isEnabled() ? action->text()
                                           : u'(' + action->text() + u')');
    return lines;
}

// Returns a reference into the list, so the callers keep the list in a variable while they use the
// entry.
const LinkMenuEntry& entryNamed(const QList<LinkMenuEntry>& entries, const QString& text)
{
    for (const LinkMenuEntry& entry : entries)
        if (!entry.separator && entry.text == text)
            return entry;
    // Static, so that the reference returned on a miss stays valid. ADD_FAILURE marks the test as
    // failed without leaving the function, which must still return an entry.
    static const LinkMenuEntry none;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return none;
}

TEST(LinkMenu, EntriesFollowTheSelectionAndTheInstalledBrowsers)
{
    struct Case {
        const char* what;
        QList<LinkItem> items;
        std::optional<EditTarget> editTarget;
        std::optional<Source> historySource;
        QStringList installed; // bundle identifiers
        QStringList expected;
    };
    const QStringList chromeAndEdge{u"com.google.Chrome"_s, u"com.microsoft.edgemac"_s};
    const LinkItem page{u"https://Example.com/a"_s, work};
    const Case cases[] = {
        {"one Chrome row of the profile Work",
         {page},
         {},
         {},
         chromeAndEdge,
         {u"Open in Work"_s, u"-"_s, u"(Open in Safari)"_s, u"Open in Chrome"_s, u"Open in Edge"_s, u"-"_s,
          u"Copy URL"_s, u"-"_s, u"Show Only example.com"_s}},
        {"Edge not installed",
         {page},
         {},
         {},
         {u"com.google.Chrome"_s},
         {u"Open in Work"_s, u"-"_s, u"(Open in Safari)"_s, u"Open in Chrome"_s, u"-"_s, u"Copy URL"_s, u"-"_s,
          u"Show Only example.com"_s}},
        {"history source with several rows",
         {page, {u"https://www.example.com/b"_s, home}},
         {},
         work,
         chromeAndEdge,
         {u"Show Chrome History"_s, u"-"_s, u"(Open in Safari)"_s, u"Open in Chrome"_s, u"Open in Edge"_s, u"-"_s,
          u"Copy 2 URLs"_s, u"-"_s, u"Show Only example.com"_s}},
        {"edit target alone", {}, EditTarget{home, u"edge/Default/5"_s}, {}, chromeAndEdge, {u"Edit Edge Bookmarks"_s}},
        {"history source alone", {}, {}, home, chromeAndEdge, {u"Show Edge History"_s, u"-"_s}},
        {"edit target with a link",
         {page},
         EditTarget{work, {}},
         {},
         {},
         {u"Edit Chrome Bookmarks"_s, u"-"_s, u"(Open in Safari)"_s, u"-"_s, u"Copy URL"_s, u"-"_s,
          u"Show Only example.com"_s}},
        {"one link has no host",
         {page, {u"about:blank"_s, work}, {u"https://example.com/c"_s, work}},
         {},
         {},
         {},
         {u"Open in Original Browsers"_s, u"-"_s, u"(Open in Safari)"_s, u"-"_s, u"Copy 3 URLs"_s}},
        {"different sites",
         {page, {u"https://example.org/"_s, work}},
         {},
         {},
         {},
         {u"Open in Original Browsers"_s, u"-"_s, u"(Open in Safari)"_s, u"-"_s, u"Copy 2 URLs"_s}},
        {"a host of just www. is the empty site",
         {{u"http://www./"_s, work}},
         {},
         {},
         {},
         {u"Open in Work"_s, u"-"_s, u"(Open in Safari)"_s, u"-"_s, u"Copy URL"_s, u"-"_s, u"Show Only "_s}},
        // Entries that could only open Safari stay in place, disabled while it is missing.
        {"default Safari source, Safari missing",
         {{u"https://apple.com/"_s, Source::safari()}},
         {},
         {},
         chromeAndEdge,
         {u"(Open in Safari)"_s, u"-"_s, u"(Open in Safari)"_s, u"Open in Chrome"_s, u"Open in Edge"_s, u"-"_s,
          u"Copy URL"_s, u"-"_s, u"Show Only apple.com"_s}},
        {"default Safari source, Safari installed",
         {{u"https://apple.com/"_s, Source::safari()}},
         {},
         {},
         {safariID},
         {u"Open in Safari"_s, u"-"_s, u"Open in Safari"_s, u"-"_s, u"Copy URL"_s, u"-"_s, u"Show Only apple.com"_s}},
        {"Safari's bookmarks and history need Safari",
         {},
         EditTarget{Source::safari(), {}},
         Source::safari(),
         {},
         {u"(Edit Safari Bookmarks)"_s, u"(Show Safari History)"_s, u"-"_s}},
        {"several sources, one of them Chrome",
         {{u"https://apple.com/"_s, Source::safari()}, page},
         {},
         {},
         {},
         {u"Open in Original Browsers"_s, u"-"_s, u"(Open in Safari)"_s, u"-"_s, u"Copy 2 URLs"_s}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that browsers installed for one case don't count in the
        // next.
        FakeApplications applications;
        for (const QString& id : c.installed)
            applications.install(id, id);
        const LinkMenu menu{c.items, {}, c.editTarget, c.historySource};
        EXPECT_EQ(read(menu.entries()), c.expected) << c.what;
    }
}

TEST(LinkMenu, EntriesOpenCopyAndNarrow)
{
    FakeApplications applications;
    applications.installChromeAndEdge();
    applications.install(safariID, u"safari"_s);
    QString narrowedTo = u"(not called)"_s;
    // Three sources and three spellings of one site: the links open in three browsers, yet they
    // can still be narrowed together.
    const QList<LinkItem> items{{u"https://example.com/1"_s, work},
                                {u"https://www.example.com/2"_s, home},
                                {u"https://EXAMPLE.com/3"_s, Source::safari()}};
    const LinkMenu menu{items, [&](const QString& site) { narrowedTo = site; }, {}, {}};
    const QList<LinkMenuEntry> entries = menu.entries();

    // One start per source. Chrome and Edge are told the profile folder, Profile 1 and Default;
    // Safari gets no profile option.
    entryNamed(entries, u"Open in Original Browsers"_s).action();
    EXPECT_EQ(
        applications.started,
        (QList<Start>{{u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"https://example.com/1"_s}},
                      {u"/fake/edge"_s, {u"--profile-directory=Default"_s, u"--"_s, u"https://www.example.com/2"_s}},
                      // Parsed on the way to Safari, since no profile is chosen.
                      {u"/fake/safari"_s, {u"--"_s, u"https://example.com/3"_s}}}));
    applications.started.clear();
    // A chosen browser gets all links in a single start and no profile option, whatever source
    // they came from. The third host arrives in lower case here too.
    entryNamed(entries, u"Open in Edge"_s).action();
    EXPECT_EQ(applications.started, (QList<Start>{{u"/fake/edge"_s,
                                                   {u"--"_s, u"https://example.com/1"_s, u"https://www.example.com/2"_s,
                                                    u"https://example.com/3"_s}}}));

    // Copying keeps the text as it was given, so EXAMPLE.com stays in capitals, unlike in the
    // starts above.
    entryNamed(entries, u"Copy 3 URLs"_s).action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"https://example.com/1\nhttps://www.example.com/2\nhttps://EXAMPLE.com/3"_s);
    entryNamed(entries, u"Show Only example.com"_s).action();
    EXPECT_EQ(narrowedTo, u"example.com"_s);
}

TEST(LinkMenu, EditAndHistoryEntriesOpenTheirPages)
{
    FakeApplications applications;
    applications.installChromeAndEdge();
    // With no links only these two entries can run. Each goes to the browser and profile of its
    // own source, and the last part of the bookmark's ID, 42 of "chrome/Profile 1/42", ends up in
    // the address of the bookmarks page.
    const LinkMenu menu{{}, {}, EditTarget{work, u"chrome/Profile 1/42"_s}, home};
    const QList<LinkMenuEntry> entries = menu.entries();
    entryNamed(entries, u"Edit Chrome Bookmarks"_s).action();
    entryNamed(entries, u"Show Edge History"_s).action();
    EXPECT_EQ(applications.started,
              (QList<Start>{
                  {u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"chrome://bookmarks/?id=42"_s}},
                  {u"/fake/edge"_s, {u"--profile-directory=Default"_s, u"--"_s, u"edge://history/"_s}}}));
}

TEST(LinkMenu, RendersIntoAMenuWhoseActionsRun)
{
    FakeApplications applications;
    applications.install(u"com.google.Chrome"_s, u"chrome"_s);
    QMenu menu;
    // The LinkMenu is a temporary and gone after this statement, so the actions triggered below
    // must hold all they need themselves.
    LinkMenu{{{u"https://example.com/one"_s, work}}, {}, {}, {}}.addTo(menu);
    EXPECT_EQ(read(menu), (QStringList{u"Open in Work"_s, u"-"_s, u"(Open in Safari)"_s, u"Open in Chrome"_s, u"-"_s,
                                       u"Copy URL"_s, u"-"_s, u"Show Only example.com"_s}));
    QGuiApplication::clipboard()->clear();
    // Positions count the separators: 0 is "Open in Work", 5 is "Copy URL" and 7 is "Show Only
    // example.com".
    menu.actions().at(5)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://example.com/one"_s);
    // Without a callback the narrowing entry does nothing rather than fail.
    menu.actions().at(7)->trigger();
    menu.actions().at(0)->trigger();
    EXPECT_EQ(applications.started,
              (QList<Start>{
                  {u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"https://example.com/one"_s}}}));
}

TEST(EditTarget, OnlyOneDistinctSourceMakesATarget)
{
    // Repeats of one source count once, so three rows of Work still give a target. Two different
    // sources, or an empty list, give none.
    EXPECT_EQ(EditTarget::make({work, work, work}, u"chrome/Profile 1/9"_s),
              (EditTarget{work, u"chrome/Profile 1/9"_s}));
    EXPECT_FALSE(EditTarget::make({work, home}, {}));
    EXPECT_FALSE(EditTarget::make({}, u"x"_s));
    // Sources are compared whole: the same profile under another name is another source.
    Source renamed = work;
    renamed.name = u"Job"_s;
    EXPECT_FALSE(EditTarget::make({work, renamed}, {}));
}

} // namespace
