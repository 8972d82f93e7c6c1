#include "sources/CaseFold.h"

#include <utility>

namespace {

// The character that starts at i (a lone surrogate stands for itself) and the number of units it takes.
std::pair<char32_t, qsizetype> characterAt(const QString& text, qsizetype i)
{
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text.at(i + 1)), 2};
    return {unit.unicode(), 1};
}

} // namespace

QString CaseFold::folded(const QString& text)
{
    // Most texts need nothing folded past some point, or at all: until a character changes, the text is
    // shared rather than copied.
    qsizetype i = 0;
    while (i < text.size()) {
        const auto [c, units] = characterAt(text, i);
        if (folded(c) != c)
            break;
        i += units;
    }
    if (i == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).first(i));
    while (i < text.size()) {
        const auto [c, units] = characterAt(text, i);
        const char32_t f = folded(c);
        if (QChar::requiresSurrogates(f)) {
            out.append(QChar(QChar::highSurrogate(f)));
            out.append(QChar(QChar::lowSurrogate(f)));
        } else {
            out.append(QChar(char16_t(f)));
        }
        i += units;
    }
    return out;
}
