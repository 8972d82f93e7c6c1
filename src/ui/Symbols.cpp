/*
 * Finds an image for a symbol name in steps. themed() takes the first of the symbol's theme names
 * that the icon theme has; failing that, drawn() takes the style's standard icon if the table
 * names one and no fixed colour is asked for, and otherwise wraps the drawing function in a
 * DrawnEngine. The engine stores the function and the tone instead of pixels, so it can paint at
 * any size and reads the palette anew at each paint. The drawing functions rely on its paint() for
 * scale, pen and empty brush.
 */
#include "ui/Symbols.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Draws into a square of side 16 with the pen already set; the engine scales it to the asked size.
using Drawing = std::function<void(QPainter&)>;

// One row of the table. Empty themeNames and no standard icon send the symbol straight to its
// drawing.
struct Symbol {
    QString name;
    QStringList themeNames;
    std::optional<QStyle::StandardPixmap> standard; // taken from the style instead of drawn
    Drawing draw;
};

void drawGlobe(QPainter& p)
{
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    // At 3.25 above or below the centre, a circle of radius 6.5 reaches about 5.6 to either side,
    // so lines from 3 to 13 end just inside the outline.
    p.drawLine(QPointF(3, 4.75), QPointF(13, 4.75));
    p.drawLine(QPointF(3, 11.25), QPointF(13, 11.25));
}

void drawCompass(QPainter& p)
{
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath needle;
    needle.moveTo(11.5, 4.5);
    needle.lineTo(9, 9);
    needle.lineTo(4.5, 11.5);
    needle.lineTo(7, 7);
    needle.closeSubpath();
    // The brush is empty while a drawing runs, so solid shapes are filled explicitly with the
    // pen's colour.
    p.fillPath(needle, p.pen().color());
}

void drawFolder(QPainter& p)
{
    p.drawPolygon(QPolygonF{{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13}, {1.5, 13}});
}

void drawBookmark(QPainter& p)
{
    p.drawPolygon(QPolygonF{{4, 1.5}, {12, 1.5}, {12, 14.5}, {8, 10.5}, {4, 14.5}});
}

void drawClock(QPainter& p)
{
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 10));
}

void drawBars(QPainter& p)
{
    const QColor color = p.pen().color();
    // The bars share the baseline y = 14 (9 + 5, 5 + 9, 2 + 12); changing a height means moving
    // the top as well.
    p.fillRect(QRectF(2, 9, 3, 5), color);
    p.fillRect(QRectF(6.5, 5, 3, 9), color);
    p.fillRect(QRectF(11, 2, 3, 12), color);
}

void drawSidebar(QPainter& p)
{
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
}

void drawThreeLines(QPainter& p)
{
    for (const qreal y : {4.0, 8.0, 12.0})
        p.drawLine(QPointF(2, y), QPointF(14, y));
}

void drawGroups(QPainter& p)
{
    p.drawRect(QRectF(1.5, 1.5, 13, 5));
    p.drawRect(QRectF(1.5, 9.5, 5.5, 5));
    p.drawRect(QRectF(9, 9.5, 5.5, 5));
}

void drawRefresh(QPainter& p)
{
    // Angles count in sixteenths of a degree, counterclockwise from three o'clock. The arc starts
    // at the top, at (8, 2.5), and runs 300 degrees clockwise, which leaves a gap of 60 degrees at
    // the upper left; the arrow head sits on the starting point.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, -300 * 16);
    QPainterPath head;
    head.moveTo(8, 0.5);
    head.lineTo(11, 2.5);
    head.lineTo(8, 4.5);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

void drawShare(QPainter& p)
{
    p.drawPolyline(QList<QPointF>{{5.5, 6.5}, {2.5, 6.5}, {2.5, 14.5}, {13.5, 14.5}, {13.5, 6.5}, {10.5, 6.5}});
    p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
    p.drawPolyline(QList<QPointF>{{5, 4.5}, {8, 1.5}, {11, 4.5}});
}

void drawLock(QPainter& p)
{
    p.fillRect(QRectF(2.5, 7, 11, 8), p.pen().color());
    // The upper half of an ellipse whose box runs from y = 1.5 to 10.5 ends at its middle, y = 6.
    // The two short lines carry it down to the body's top edge at 7.
    p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7));
}

void drawWheel(QPainter& p)
{
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
    p.drawLine(QPointF(1.5, 8), QPointF(6.5, 8));
    p.drawLine(QPointF(9.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(8, 9.5), QPointF(8, 14.5));
}

void drawGear(QPainter& p)
{
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    p.drawEllipse(QRectF(3, 3, 10, 10));
    for (int i = 0; i < 8; ++i) {
        // Each tooth is the same line from radius 5, the outer ring, to radius 7, turned about the
        // centre (8, 8). Without save and restore the shifts and turns would add up from one tooth
        // to the next.
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45.0);
        p.drawLine(QPointF(0, -5), QPointF(0, -7));
        p.restore();
    }
}

void drawTwoPeople(QPainter& p)
{
    p.drawEllipse(QRectF(2.5, 3, 4.5, 4.5));
    p.drawArc(QRectF(1, 9, 7.5, 8), 0, 180 * 16);
    p.drawEllipse(QRectF(9, 2, 4.5, 4.5));
    p.drawArc(QRectF(7.5, 8, 7.5, 8), 0, 180 * 16);
}

void drawPlaceholder(QPainter& p)
{
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
}

// Built on first use and unchanged afterwards, which keeps the pointers that lookUp() hands out
// valid.
const QList<Symbol>& symbols()
{
    static const QList<Symbol> all{
        {u"globe"_s, {u"applications-internet"_s, u"web-browser"_s}, {}, drawGlobe},
        {u"safari"_s, {u"web-browser"_s}, {}, drawCompass},
        {u"folder"_s, {u"folder"_s}, QStyle::SP_DirIcon, drawFolder},
        {u"bookmark"_s, {u"user-bookmarks"_s, u"bookmark-new"_s}, {}, drawBookmark},
        {u"clock"_s, {u"document-open-recent"_s}, {}, drawClock},
        {u"chart.bar"_s, {u"view-statistics"_s, u"office-chart-bar"_s}, {}, drawBars},
        {u"sidebar.left"_s, {u"sidebar-show"_s, u"view-left-pane"_s}, {}, drawSidebar},
        {u"line.3.horizontal"_s, {}, {}, drawThreeLines},
        {u"rectangle.3.group"_s, {u"view-grid"_s}, {}, drawGroups},
        {u"arrow.clockwise"_s, {u"view-refresh"_s}, QStyle::SP_BrowserReload, drawRefresh},
        {u"square.and.arrow.up"_s, {u"document-export"_s, u"document-send"_s}, {}, drawShare},
        {u"lock.fill"_s, {u"changes-prevent"_s, u"system-lock-screen"_s}, {}, drawLock},
        {u"steeringwheel"_s, {}, {}, drawWheel},
        {u"gearshape"_s, {u"preferences-system"_s, u"preferences-other"_s}, {}, drawGear},
        {u"person.2"_s, {u"system-users"_s, u"user-identity"_s}, {}, drawTwoPeople},
    };
    return all;
}

// Names match exactly, case included. An unknown name gives null, which drawn() turns into the
// placeholder and themeNames() into an empty list.
const Symbol* lookUp(const QString& name)
{
    for (const Symbol& symbol : symbols())
        if (symbol.name == name)
            return &symbol;
    return nullptr;
}

} // namespace

// Starts from the window text colour and scales its own alpha, so a palette colour that is already
// translucent gets fainter still: alpha 0.5 becomes 0.3 for secondary. Modes other than disabled
// share the active group.
QColor Symbols::color(Tone tone, QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    QColor color = palette.color(group, QPalette::WindowText);
    switch (tone) {
    case Symbols::Tone::primary: break;
    case Symbols::Tone::secondary: color.setAlphaF(color.alphaF() * 0.6f); break;
    case Symbols::Tone::tertiary: color.setAlphaF(color.alphaF() * 0.35f); break;
    }
    return color;
}

namespace {

// Paints a drawing at any size, in the tone's palette colour at paint time or in a fixed colour.
class DrawnEngine final : public QIconEngine {
public:
    DrawnEngine(Drawing draw, Symbols::Tone tone, QColor color)
        : draw_(std::move(draw)), tone_(tone), color_(std::move(color))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // An invalid color_ means that no fixed colour was given, and the tone decides.
        QColor color = color_.isValid() ? color_ : Symbols::color(tone_, mode);
        // The palette's disabled group has no counterpart for a fixed colour, so fading stands in
        // for it.
        if (color_.isValid() && mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        // On a selected row a fixed colour may be the selection's own (the accent): the selection's text
        // colour keeps the symbol visible there.
        if (color_.isValid() && mode == QIcon::Selected)
            color = QGuiApplication::palette().color(QPalette::HighlightedText);
        // The shorter side sets the scale and the drawing is centred along the longer one: a 32 by
        // 16 rectangle gives side 16 and a shift of 8 to the right.
        const qreal side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 16.0, side / 16.0);
        // The pen is scaled along with the drawing: 1.25 wide at side 16, 2.5 at side 32.
        painter->setPen(QPen(color, 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        draw_(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined, so it must be cleared before the strokes go on.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new DrawnEngine(draw_, tone_, color_); }

private:
    Drawing draw_;
    Symbols::Tone tone_;
    QColor color_;
};

QIcon drawn(const QString& name, Symbols::Tone tone, const QColor& color)
{
    const Symbol* symbol = lookUp(name);
    // The style lives only in a widgets application; a bare GUI application gets our drawing.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // A standard icon brings its own colours, so a fixed colour rules it out. A tone does not, and
    // has no effect on the icon returned here.
    if (symbol && symbol->standard && !color.isValid() && widgets) {
        QIcon standard = QApplication::style()->standardIcon(*symbol->standard);
        // A style may have nothing for this entry; the drawing then takes over.
        if (!standard.isNull())
            return standard;
    }
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnEngine(symbol ? symbol->draw : Drawing(drawPlaceholder), tone, color));
}

// An unknown name has no theme names, so it passes through the loop to drawn() and its
// placeholder.
QIcon themed(const QString& name, Symbols::Tone tone, const QColor& color)
{
    for (const QString& themeName : Symbols::themeNames(name))
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    return drawn(name, tone, color);
}

} // namespace

QIcon Symbols::icon(const QString& name, Tone tone)
{
    return themed(name, tone, {});
}

QIcon Symbols::icon(const QString& name, const QColor& color)
{
    // The tone counts only if color is invalid; the symbol then looks like a primary one.
    return themed(name, Tone::primary, color);
}

QStringList Symbols::names()
{
    QStringList names;
    for (const Symbol& symbol : symbols())
        names.append(symbol.name);
    return names;
}

QStringList Symbols::themeNames(const QString& name)
{
    const Symbol* symbol = lookUp(name);
    return symbol ? symbol->themeNames : QStringList();
}

// Skips the icon theme but not the style: in a widgets application "folder" can still give the
// standard directory icon.
QIcon Symbols::fallback(const QString& name, Tone tone)
{
    return drawn(name, tone, {});
}
