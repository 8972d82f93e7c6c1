/*
 * Swaps characters one for one in a copy, so the text keeps its length.
 */
#include "app/TerminalText.h"

namespace {
bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The line and paragraph separators, at which some terminals break the line.
bool isSeparator(char16_t c)
{
    return c == 0x2028 || c == 0x2029;
}
} // namespace

QString TerminalText::visible(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        // The control pictures follow C0 order from U+2400, so an escape, 0x1B, becomes U+241B;
        // DEL's picture breaks that order and has its own case.
        if (c < 0x20 && c != u'\t')
            ch = QChar(char16_t(0x2400 + c));
        else if (c == 0x7F)
            ch = QChar(char16_t(0x2421));
        else if ((c >= 0x80 && c <= 0x9F) || isBidiControl(c) || isSeparator(c))
            ch = QChar(char16_t(0xFFFD));
    }
    return out;
}
