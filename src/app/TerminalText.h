#pragma once
// Text from browser files made safe to show on a terminal: web pages choose their titles, and an
// escape sequence, a carriage return or a bidirectional override in one could drive the terminal or
// disguise what is printed. Exports are files and keep their bytes as they are.

#include <QString>

namespace TerminalText {
// The text with each control character (C0 but the tab, DEL, C1), each bidirectional embedding,
// override or isolate and the line and paragraph separators replaced by a visible stand-in: the C0 and
// DEL ones by their control pictures (␛, ␍, ␀, …), the others by U+FFFD.
QString visible(const QString& text);
} // namespace TerminalText
