#pragma once
// Bounds on the tree a property list would become, checked on the raw bytes before the parser builds
// anything: the parser itself recurses without limit (a deep file ends the program when the tree is
// freed), and a binary list whose objects refer to each other many times expands beyond any memory.

#include <QByteArray>
#include <QString>

#include <optional>

namespace PropertyListBounds {
// Far deeper than any browser's real file (a bookmark folder takes two levels, and the readers walk no
// deeper than their own limit), yet well within what the parser's recursion can take on a thread's
// stack: it uses about 50 bytes a level.
constexpr int maxDepth = 50000;
// Nodes of the expanded tree, keys included: far more than any real bookmark file holds.
constexpr qint64 maxNodes = qint64(4) << 20;

// Why the bytes must not be parsed, or none when they stay within the bounds (or are no binary list
// at all, for the parser to refuse).
std::optional<QString> problem(const QByteArray& bytes);
} // namespace PropertyListBounds
