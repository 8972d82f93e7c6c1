#pragma once
// The main window's symbols by their names: the desktop theme's icon where it has one, else one of
// the style's own, so that something always shows.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace WindowSymbols {
QIcon icon(const QString& symbol);
// The symbol drawn in one colour, size × size device-independent pixels.
QPixmap tinted(const QString& symbol, const QColor& color, int size, qreal devicePixelRatio);
} // namespace WindowSymbols
