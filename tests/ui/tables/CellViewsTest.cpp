/*
 * Checks which icon, text and colour the table cells and group headers hand to a view, by
 * rendering each icon to an image and comparing pixels or whole images. Expected fallbacks are
 * rendered through Symbols in the same test, so the tests fix which symbol is chosen and not how
 * it is drawn. Where an application or theme icon should win, it is one solid colour and a single
 * pixel near the middle identifies it. The fake applications, icon theme and environment are
 * locals that stay in scope until the last check of their test.
 */
#include "ui/Symbols.h"
#include "ui/tables/BrowserIcon.h"
#include "ui/tables/GroupHeader.h"
#include "ui/tables/SiteIcon.h"
#include "ui/tables/SourceLabel.h"

#include "FakeApplications.h"
#include "IconTheme.h"
#include "ScopedEnvironment.h"

#include <QBrush>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

const Source edge{Source::Kind::edge, u"Default"_s, u"Home"_s, Source::SafariBookmarks::none()};

TEST(SiteIcon, FaviconIsStretchedIntoTheSquareElseAGlobe)
{
    const IconTheme none;
    const QImage stretched = rendered(SiteIcon{filled(64, 16, Qt::red)}.icon());
    EXPECT_EQ(stretched.size(), QSize(16, 16));
    // A 64 by 16 image fitted with its proportions kept would cover only a 16 by 4 band, leaving
    // the corners empty. Red in all four corners therefore proves the stretch.
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        EXPECT_EQ(stretched.pixel(corner), QColor(Qt::red).rgba());
    EXPECT_EQ(rendered(SiteIcon{}.icon()), rendered(Symbols::icon(u"globe"_s, Symbols::Tone::secondary)));
}

TEST(GroupHeader, IconOnlyWhenGroupedBySite)
{
    const IconTheme none;
    // The header gets a usable image but no site, and it is the missing site that suppresses the
    // icon.
    const GroupHeader day{u"Today"_s, std::nullopt, filled(16, 16, Qt::red)};
    EXPECT_TRUE(day.icon().isNull());
    EXPECT_FALSE(day.data(Qt::DecorationRole).isValid());
    EXPECT_EQ(day.data(Qt::DisplayRole).toString(), u"Today"_s);

    const GroupHeader site{u"example.com"_s, u"example.com"_s, filled(16, 16, Qt::red)};
    EXPECT_EQ(rendered(site.data(Qt::DecorationRole).value<QIcon>()).pixel(8, 8), QColor(Qt::red).rgba());
    // A site with a null image still gets an icon, the same fallback that an empty SiteIcon draws.
    const GroupHeader bare{u"example.org"_s, u"example.org"_s, QImage()};
    EXPECT_EQ(rendered(bare.icon()), rendered(SiteIcon{}.icon()));
}

TEST(BrowserIcon, ApplicationIconWhenInstalledElseASymbol)
{
    const IconTheme none;
    FakeApplications applications;
    // These two checks must come before the install below, while no application is known and the
    // symbols are the only answer.
    EXPECT_EQ(rendered(BrowserIcon{edge}.icon()), rendered(Symbols::icon(u"globe"_s)));
    EXPECT_EQ(rendered(BrowserIcon{Source::safari()}.icon()), rendered(Symbols::icon(u"safari"_s)));

    QIcon blue;
    blue.addPixmap(QPixmap::fromImage(filled(16, 16, Qt::blue)));
    applications.install(u"com.microsoft.edgemac"_s, u"edge"_s, blue);
    // The same source gave the globe above, so the earlier miss must not stick once the
    // application is there.
    EXPECT_EQ(rendered(BrowserIcon{edge}.icon()).pixel(8, 8), QColor(Qt::blue).rgba());
}

TEST(BrowserIcon, DesktopEntrysIconComesFromTheIconTheme)
{
    const IconTheme theme({{u"test-chrome-icon"_s, Qt::green}});
    QTemporaryDir dir;
    const QString applications = dir.path() + u"/share/applications"_s;
    QDir().mkpath(applications);
    QFile entry(applications + u"/google-chrome.desktop"_s);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nExec=/bin/true %U\nIcon=test-chrome-icon\n");
    entry.close();
    // The entry is closed, and so flushed, before the lookup. The second variable names a
    // directory that was not created, which keeps the machine's own desktop entries out of the
    // result.
    const ScopedEnvironment environment(
        {{"XDG_DATA_HOME", dir.path() + u"/share"_s}, {"XDG_DATA_DIRS", dir.path() + u"/none"_s}});
    const Source chrome{Source::Kind::chrome, u"Default"_s, u"Person 1"_s, Source::SafariBookmarks::none()};
    EXPECT_EQ(rendered(BrowserIcon{chrome}.icon()).pixel(8, 8), QColor(Qt::green).rgba());
}

TEST(SourceLabel, LabelOnOneLineWithTheBrowserIconInTheSecondaryColour)
{
    const IconTheme none;
    FakeApplications applications;
    Source twoLines = edge;
    // The line break must come out as a single space, so that the label stays on one line.
    twoLines.name = u"Home\nand away"_s;
    const SourceLabel label{twoLines};
    EXPECT_EQ(label.data(Qt::DisplayRole).toString(), u"Edge - Home and away"_s);
    EXPECT_EQ(SourceLabel{Source::safari()}.text(), u"Safari"_s);
    EXPECT_EQ(rendered(label.data(Qt::DecorationRole).value<QIcon>()), rendered(BrowserIcon{twoLines}.icon()));
    EXPECT_EQ(label.data(Qt::ForegroundRole).value<QBrush>().color(), Symbols::color(Symbols::Tone::secondary));
}

} // namespace
