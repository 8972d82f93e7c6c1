/*
 * Maps a symbol name to a theme icon name and a style icon to fall back on. icon() tries them in
 * that order, and tinted() recolours its result, so both draw on the same table. The style is
 * reached through QApplication, which must exist before either is called.
 */
#include "ui/WindowSymbols.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>

namespace {

struct ThemeIcon {
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, ThemeIcon>& symbols()
{
    static const QHash<QString, ThemeIcon> table{
        {QStringLiteral("clock"), {"document-open-recent", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("chart.bar"), {"view-sort-descending", QStyle::SP_FileDialogListView}},
        {QStringLiteral("bookmark"), {"bookmarks", QStyle::SP_DirIcon}},
        {QStringLiteral("sidebar.left"), {"sidebar-show", QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("lock.fill"), {"changes-prevent", QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("rectangle.3.group"), {"view-list", QStyle::SP_FileDialogListView}},
        {QStringLiteral("arrow.clockwise"), {"view-refresh", QStyle::SP_BrowserReload}},
        {QStringLiteral("square.and.arrow.up"), {"document-export", QStyle::SP_DialogSaveButton}},
    };
    return table;
}

} // namespace

QIcon WindowSymbols::icon(const QString& symbol)
{
    const auto found = symbols().constFind(symbol);
    // A name outside the table gets the style's plain file icon, without a look at the theme.
    if (found == symbols().cend())
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(found->themeName));
    return themed.isNull() ? QApplication::style()->standardIcon(found->fallback) : themed;
}

QPixmap WindowSymbols::tinted(const QString& symbol, const QColor& color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap = icon(symbol).pixmap(QSize(size, size), devicePixelRatio);
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's alpha and replaces its colours, so the symbol's shape stays and
    // its shades become one colour. With the default mode the fill would give a solid square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}
