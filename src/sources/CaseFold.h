#pragma once
// The one folding of case behind every search: what someone types and what is searched (titles, URLs,
// folder names) are folded alike, whether the database matches them (CaseFoldingLike) or a table does
// (the search keys). Simple case folding: one character to one, so that a text keeps its length and
// LIKE's "_" still stands for one character; accents stay. Lowercasing would not serve: it turns "İ"
// into two characters that the folded title never holds, and keeps "ς" and "σ" apart.

#include <QChar>
#include <QString>

namespace CaseFold {

inline char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    return QChar::toCaseFolded(c);
}

// Each character of the text as folded(char32_t) folds it.
QString folded(QString text);

} // namespace CaseFold
