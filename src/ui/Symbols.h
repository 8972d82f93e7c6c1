#pragma once
// Symbol images by their symbol names ("globe", "safari", "folder", "clock", ...): the icon theme's
// freedesktop icon when the theme has one, else our own drawing or the style's standard icon, so that
// something always shows, also on a machine without an icon theme.

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace Symbols {
// The palette colour a drawn symbol takes; it follows the palette when that changes.
enum class Tone { primary, secondary, tertiary };

QIcon icon(const QString& name, Tone tone = Tone::primary);
// Drawn symbols in that colour (a theme's icon keeps its own colours).
QIcon icon(const QString& name, const QColor& color);

// The colour of a tone in the current palette (text takes it too, for the same secondary look).
QColor color(Tone tone, QIcon::Mode mode = QIcon::Normal);

// The names with an image of their own; any other name gets a neutral placeholder.
QStringList names();
// The freedesktop icon names tried for a symbol, in order.
QStringList themeNames(const QString& name);
// Our own image of the symbol, whatever the theme has.
QIcon fallback(const QString& name, Tone tone = Tone::primary);
} // namespace Symbols
