#include "ui/Symbols.h"

#include "IconTheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(Symbols, EverySymbolShowsWithoutAnIconTheme)
{
    const IconTheme none;
    QStringList names = Symbols::names();
    ASSERT_TRUE(names.contains(u"globe"_s) && names.contains(u"safari"_s) && names.contains(u"folder"_s));
    names.append(u"no.such.symbol"_s);
    for (const QString& name : names) {
        const QIcon icon = Symbols::icon(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        // A drawing of a few strokes, not a blank square and not a filled one.
        const int visible = visiblePixels(rendered(icon));
        EXPECT_GT(visible, 12) << name.toStdString();
        EXPECT_LT(visible, 16 * 16) << name.toStdString();
    }
    // Symbols of their own look are not one placeholder.
    EXPECT_NE(rendered(Symbols::icon(u"globe"_s)), rendered(Symbols::icon(u"safari"_s)));
    EXPECT_NE(rendered(Symbols::icon(u"globe"_s)), rendered(Symbols::icon(u"no.such.symbol"_s)));
}

TEST(Symbols, ThemeIconIsTakenWhenTheThemeHasOne)
{
    const IconTheme theme({{u"folder"_s, Qt::red}, {u"web-browser"_s, Qt::green}});
    EXPECT_EQ(rendered(Symbols::icon(u"folder"_s)).pixel(8, 8), QColor(Qt::red).rgba());
    // "globe" has no icon of its first name here; its second is tried.
    EXPECT_EQ(rendered(Symbols::icon(u"globe"_s)).pixel(8, 8), QColor(Qt::green).rgba());
    // A theme's icon keeps its colours; our drawing takes the one asked for.
    EXPECT_EQ(rendered(Symbols::icon(u"folder"_s, QColor(Qt::blue))).pixel(8, 8), QColor(Qt::red).rgba());
    const QImage orange = rendered(Symbols::icon(u"steeringwheel"_s, QColor(255, 128, 0)));
    bool sawOrange = false;
    for (int x = 0; x < 16; ++x)
        sawOrange = sawOrange || (qRed(orange.pixel(x, 8)) > 200 && qBlue(orange.pixel(x, 8)) < 60 &&
                                  qAlpha(orange.pixel(x, 8)) > 200);
    EXPECT_TRUE(sawOrange);
}

TEST(Symbols, SecondaryToneIsFainterThanPrimary)
{
    const IconTheme none;
    const auto strongestAlpha = [](const QImage& image) {
        int strongest = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        return strongest;
    };
    EXPECT_LT(strongestAlpha(rendered(Symbols::icon(u"globe"_s, Symbols::Tone::secondary))),
              strongestAlpha(rendered(Symbols::icon(u"globe"_s))));
}

TEST(Symbols, AColouredSymbolOnASelectedRowTakesTheSelectionsTextColour)
{
    const IconTheme none;
    // The folder of the bookmark tree is drawn in the accent colour, which is also the selection's.
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    const QColor selectedText = QGuiApplication::palette().color(QPalette::HighlightedText);
    ASSERT_NE(accent.rgb(), selectedText.rgb());
    const QIcon folder = Symbols::icon(u"folder"_s, accent);
    const auto colours = [](const QImage& image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    seen.insert(image.pixel(x, y) | 0xff000000u);
        return seen;
    };
    const QSet<QRgb> normal = colours(folder.pixmap(16, QIcon::Normal).toImage());
    const QSet<QRgb> selected = colours(folder.pixmap(16, QIcon::Selected).toImage());
    EXPECT_TRUE(normal.contains(accent.rgb())) << "normal";
    EXPECT_FALSE(selected.contains(accent.rgb()));
    EXPECT_TRUE(selected.contains(selectedText.rgb()));
}

} // namespace
