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

QString CaseFold::folded(QString text)
{
    // Simple case folding never moves a character into or out of the Basic Multilingual Plane (Qt's own
    // case conversion takes that for granted too), so the text is folded where it stands: one that needs
    // nothing folded is neither copied nor detached.
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, units] = characterAt(text, i);
        const char32_t f = folded(c);
        if (f != c) {
            QChar* at = text.data() + i;
            if (units == 2) {
                at[0] = QChar(QChar::highSurrogate(f));
                at[1] = QChar(QChar::lowSurrogate(f));
            } else {
                at[0] = QChar(char16_t(f));
            }
        }
        i += units;
    }
    return text;
}
