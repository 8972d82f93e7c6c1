#pragma once
// LIKE that ignores case in every script, not only for ASCII letters: a title written "CAFÉ" or "ÄÖÜ"
// must be found by the words "café" and "äöü". Both sides are folded as CaseFold folds them.

struct sqlite3;

namespace CaseFoldingLike {
// Replaces like(pattern, text) and like(pattern, text, escape) on the connection, and so the LIKE
// operator, with a comparison of case-folded text. The syntax stays LIKE's own: "%" for any run of
// characters, "_" for one character, the escape character for a literal one.
// Adds has_every_word(text, words): 1 when each of the words, separated by blanks (U+0020) and taken
// literally, occurs in the text with case folded as LIKE folds it; NULL when either is NULL. Many words
// are one parameter so. Returns SQLite's result code.
int install(sqlite3* db);
} // namespace CaseFoldingLike
