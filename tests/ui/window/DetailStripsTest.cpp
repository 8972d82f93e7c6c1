// The strips above the detail area: the site filter bar and the Full Disk Access banner.
#include "RecordingSettingsPages.h"
#include "TempHome.h"
#include "WindowLibrary.h"

#include "ui/window/FullDiskAccessBanner.h"
#include "ui/window/SiteFilterBar.h"

#include "platform/SettingsPages.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds each strip on its own, with no main window around it, and checks it through child widgets
// found by object name and through its text, positions and signals. The filter bar gets its site
// and icon from show(); its layout is activated by hand because positions are read straight
// afterwards, with no event loop running in between. The banner takes a started library and a
// settings-pages object, which decides whether there is a button for opening a page, while its
// reload button drives that same library.
TEST(SiteFilterBar, NamesTheSiteAndKeepsNoRoomForAMissingIcon)
{
    SiteFilterBar bar;
    bar.resize(600, bar.sizeHint().height());
    int clears = 0;
    QObject::connect(&bar, &SiteFilterBar::clear, &bar, [&] { ++clears; });

    bar.show(u"docs.example"_s, QImage());
    bar.layout()->activate();
    EXPECT_EQ(bar.text().toStdString(), "Only docs.example");
    const auto labels = bar.findChildren<QLabel*>();
    const auto textLabel = std::find_if(labels.cbegin(), labels.cend(), [](QLabel* l) { return !l->text().isEmpty(); });
    ASSERT_NE(textLabel, labels.cend());
    EXPECT_EQ((*textLabel)->geometry().left(), 12);

    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    bar.show(u"docs.example"_s, icon);
    bar.layout()->activate();
    // The 32 pixel image takes up 16 pixels and a gap of 8, so the text moves from 12 to 36.
    EXPECT_EQ((*textLabel)->geometry().left(), 12 + 16 + 8);

    bar.findChild<QPushButton*>(u"showAllSites"_s)->click();
    EXPECT_EQ(clears, 1);
}

TEST(FullDiskAccessBanner, OffersTheSettingsPageOnlyWhereThereIsOneAndReloads)
{
    WindowLibrary stubs;
    ASSERT_TRUE(stubs.start());

    RecordingSettingsPages without(false);
    FullDiskAccessBanner plain(stubs.library(), without);
    EXPECT_EQ(plain.findChild<QPushButton*>(u"openSettings"_s), nullptr);
    EXPECT_EQ(plain.findChild<QLabel*>(u"hint"_s)->text(), without.fullDiskAccessHint(QString()));

    RecordingSettingsPages with;
    FullDiskAccessBanner banner(stubs.library(), with);
    auto* open = banner.findChild<QPushButton*>(u"openSettings"_s);
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(with.opened, 1);

    // Read before the click, so that the check below is about a load the button began and not the
    // one from start().
    const qint64 generation = stubs.library().generation();
    banner.findChild<QPushButton*>(u"reload"_s)->click();
    EXPECT_TRUE(stubs.loadedAfter(generation));
}

TEST(FullDiskAccessBanner, HereItNamesSafarisFolderAndOffersOnlyReload)
{
    // Made before the library and the banner, because the hint is expected to name a folder inside
    // this home.
    const TempHome home;
    WindowLibrary stubs;
    ASSERT_TRUE(stubs.start());
    const std::unique_ptr<SettingsPages> pages = SettingsPages::create();
    FullDiskAccessBanner banner(stubs.library(), *pages);
    const QList<QPushButton*> buttons = banner.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1) << "no settings page to open here";
    EXPECT_EQ(buttons.front()->text(), u"Reload"_s);
    const QString hint = banner.findChild<QLabel*>(u"hint"_s)->text();
    EXPECT_TRUE(hint.contains(home.path() + u"/Library/Safari"_s)) << hint.toStdString();
}

} // namespace
