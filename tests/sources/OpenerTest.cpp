/*
 * Checks which program Opener starts for a link or browser page, and with which arguments.
 * FakeApplications stands in for the installed applications: a test installs some, calls Opener,
 * and compares the recorded starts with the expected ones. The arguments follow one pattern, an
 * optional profile switch, then "--", then the URLs, so that nothing after "--" is read as a
 * switch. The last test counts lookups instead, to tell a kept icon from a fresh one.
 */
#include "sources/Opener.h"

#include "FakeApplications.h"
#include "QtPrinters.h"

#include <QIconEngine>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

using Start = FakeApplications::Start;

// An icon that is something without any pixels: this layer runs without a GUI application.
class SomeIcon final : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    // QIcon owns its engine and may ask for a copy when it detaches, so a clone has to be a
    // separate object.
    QIconEngine* clone() const override { return new SomeIcon; }
};

Source chromium(Source::Kind kind, const QString& profile)
{
    return Source{kind, profile, profile, Source::SafariBookmarks::none()};
}

// With a profile, a text that is no valid URL is still passed on as it is, but one that looks like
// a switch is left out. The browser then starts with nothing after "--".
TEST(Opener, LinksOpenInTheirBrowserAndProfileWithUrlTextsAfterTheEndOfSwitches)
{
    struct Case {
        const char* what;
        QString url;
        Source source;
        QList<Start> expected;
    };
    const Source safari = Source::safari();
    const Case cases[] = {
        {"profile with a blank stays one argument",
         u"https://example.com/"_s,
         chromium(Source::Kind::chrome, u"Profile 2"_s),
         {{u"/fake/chrome"_s, {u"--profile-directory=Profile 2"_s, u"--"_s, u"https://example.com/"_s}}}},
        {"a switch-like text never reaches the browser",
         u"--renderer-cmd-prefix=touch x"_s,
         chromium(Source::Kind::edge, u"Default"_s),
         {{u"/fake/edge"_s, {u"--profile-directory=Default"_s, u"--"_s}}}},
        {"with a profile the text goes unchanged",
         u"not a url %zz"_s,
         chromium(Source::Kind::chrome, u"Default"_s),
         {{u"/fake/chrome"_s, {u"--profile-directory=Default"_s, u"--"_s, u"not a url %zz"_s}}}},
        {"Safari is not installed here", u"https://example.com/"_s, safari, {}},
    };
    for (const Case& c : cases) {
        // A new fake for each case keeps the starts of earlier cases out of the comparison. It
        // must exist before Opener is called.
        FakeApplications applications;
        applications.installChromeAndEdge();
        Opener::open(c.url, c.source);
        EXPECT_EQ(applications.started, c.expected) << c.what;
    }
}

TEST(Opener, WithoutProfileUnparsableTextsAreDropped)
{
    FakeApplications applications;
    applications.installChromeAndEdge();
    applications.install(u"com.apple.Safari"_s, u"safari"_s);
    // Without a profile there is no --profile-directory argument. Of the three texts the first
    // remains: the second has an unclosed bracket in its host.
    Opener::openInChromium({u"https://a.example/"_s, u"http://[broken"_s, u"--flag"_s}, Source::Kind::chrome,
                           std::nullopt);
    // With nothing to open, the application is still started, with "--" alone.
    Opener::open({}, u"com.apple.Safari"_s);
    // Here the text goes through URL parsing, so the blank arrives as %20, unlike the unchanged
    // text in the profile case above.
    Opener::open(u"https://b.example/x y"_s, Source::safari());
    // "--flag" parses as a relative URL, but is no page to open and must not become a switch.
    EXPECT_EQ(applications.started, (QList<Start>{{u"/fake/chrome"_s, {u"--"_s, u"https://a.example/"_s}},
                                                  {u"/fake/safari"_s, {u"--"_s}},
                                                  {u"/fake/safari"_s, {u"--"_s, u"https://b.example/x%20y"_s}}}));
}

TEST(Opener, BrowserPagesOpenInTheSourcesProfile)
{
    struct Case {
        const char* what;
        // Stored as a function so that the call runs in the loop, after the applications are
        // installed. The lambdas refer to the two sources, which outlive it.
        std::function<void()> open;
        QList<Start> expected;
    };
    const Source work = chromium(Source::Kind::chrome, u"Profile 1"_s);
    const Source edge = chromium(Source::Kind::edge, u"Default"_s);
    // The node id is the last part of the folder's path if it consists of ASCII digits:
    // chrome/Profile 1/123 gives ?id=123, and a trailing slash is tolerated. Otherwise, as with
    // "Profile 1" as the last part, the manager opens without an id.
    const Case cases[] = {
        {"Chrome's history",
         [&] { Opener::openHistory(work); },
         {{u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"chrome://history/"_s}}}},
        {"Edge's history",
         [&] { Opener::openHistory(edge); },
         {{u"/fake/edge"_s, {u"--profile-directory=Default"_s, u"--"_s, u"edge://history/"_s}}}},
        {"a numbered folder",
         [&] { Opener::editBookmarks(work, u"chrome/Profile 1/123"_s); },
         {{u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"chrome://bookmarks/?id=123"_s}}}},
        {"Edge's manager is its favourites",
         [&] { Opener::editBookmarks(edge, u"edge/Default/7/"_s); },
         {{u"/fake/edge"_s, {u"--profile-directory=Default"_s, u"--"_s, u"edge://favorites/?id=7"_s}}}},
        {"a per-source folder opens the top",
         [&] { Opener::editBookmarks(work, u"source/chrome/Profile 1"_s); },
         {{u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"chrome://bookmarks/"_s}}}},
        {"digits of another script are no node id",
         [&] { Opener::editBookmarks(work, u"chrome/x/\u0661\u0662"_s); },
         {{u"/fake/chrome"_s, {u"--profile-directory=Profile 1"_s, u"--"_s, u"chrome://bookmarks/"_s}}}},
        {"no folder",
         [&] { Opener::editBookmarks(edge, std::nullopt); },
         {{u"/fake/edge"_s, {u"--profile-directory=Default"_s, u"--"_s, u"edge://favorites/"_s}}}},
        {"Safari's pages need Safari", [&] { Opener::openHistory(Source::safari()); }, {}},
    };
    for (const Case& c : cases) {
        FakeApplications applications;
        applications.installChromeAndEdge();
        c.open();
        EXPECT_EQ(applications.started, c.expected) << c.what;
    }
}

TEST(Opener, MissingBrowserStartsNothing)
{
    // Nothing is installed, so all three ways of opening must end quietly without a start.
    FakeApplications applications;
    Opener::open(u"https://example.com/"_s, chromium(Source::Kind::chrome, u"Default"_s));
    Opener::openInChromium({u"https://example.com/"_s}, Source::Kind::edge, std::nullopt);
    Opener::editBookmarks(chromium(Source::Kind::edge, u"Default"_s), std::nullopt);
    EXPECT_TRUE(applications.started.isEmpty());
}

TEST(Opener, IconIsKeptOnlyOnceFoundAndInstalledIsAskedEveryTime)
{
    FakeApplications applications;
    // A failed search must not be remembered, or the icon would stay missing after the browser is
    // installed further down.
    EXPECT_FALSE(Opener::icon(Source::Kind::edge));
    EXPECT_FALSE(Opener::isInstalled(Source::Kind::edge));

    // Installed, but without an icon of its own: nothing to keep either.
    applications.install(u"com.microsoft.edgemac"_s, u"edge"_s);
    EXPECT_TRUE(Opener::isInstalled(Source::Kind::edge));
    EXPECT_FALSE(Opener::icon(Source::Kind::edge));

    // Installs the same application again, now with an icon. The engine draws nothing, yet the
    // icon is not null, which is what counts as found.
    applications.install(u"com.microsoft.edgemac"_s, u"edge"_s, QIcon(new SomeIcon));
    ASSERT_TRUE(Opener::icon(Source::Kind::edge));
    // Taken after the first successful call, so an unchanged count shows that the second call was
    // answered from the kept icon.
    const int lookups = applications.lookups;
    EXPECT_TRUE(Opener::icon(Source::Kind::edge));
    EXPECT_EQ(applications.lookups, lookups);

    applications.uninstall(u"com.microsoft.edgemac"_s);
    EXPECT_FALSE(Opener::isInstalled(Source::Kind::edge));
    // Exactly one more lookup: the kept icon does not stand in for the question whether the
    // browser is still there.
    EXPECT_EQ(applications.lookups, lookups + 1);
}

} // namespace
