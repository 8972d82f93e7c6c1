// The terminal-safe text on any text, read from the bytes as UTF-8 and as UTF-16 (lone surrogates
// included): nothing that could drive a terminal is left, and the stand-ins are themselves safe, so
// making a text visible twice changes nothing more.
#include "app/TerminalText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool drivesTerminal(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void check(const QString& text)
{
    const QString shown = TerminalText::visible(text);
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(shown));
        std::abort();
    };
    for (const QChar c : shown)
        if (drivesTerminal(c.unicode()))
            fail("a control character is left");
    if (TerminalText::visible(shown) != shown)
        fail("the stand-ins change when shown again");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    check(QString::fromStdU16String(units));
    return 0;
}
