#pragma once
// Bounds on the tree a property list would become, checked on the raw bytes before the parser builds
// anything: the parser itself recurses without limit (a deep file ends the program when the tree is
// freed), a binary list whose objects refer to each other many times expands beyond any memory, and some
// shapes take the parser minutes.

#include <QByteArray>
#include <QString>

#include <optional>

namespace PropertyListBounds {
// The parser recurses once a level of nesting, when it builds a tree from the binary form and when it
// frees any tree: measured with libplist 2.2 on x86-64, a level takes about 96 bytes of stack (binary) and
// 48 (freeing). A thread's default stack (2 MB where the stack limit is unlimited) would end the program
// near 21,000 binary levels, so the parser runs on a stack of its own of this size.
constexpr qsizetype stackSize = qsizetype(16) << 20;
// Taken per level: more than twice the most measured, for other builds of the parser.
constexpr qsizetype stackPerLevel = 256;
// Left for the frames above and around the recursion.
constexpr qsizetype stackReserve = qsizetype(1) << 20;
// Far deeper than any browser's real file (a bookmark folder takes two levels, and the readers walk no
// deeper than their own limit), yet within what the parser's own stack can take.
constexpr int maxDepth = int((stackSize - stackReserve) / stackPerLevel);
// Nodes of the expanded tree, keys included: far more than any real bookmark file holds.
constexpr qint64 maxNodes = qint64(4) << 20;
// Text and data of the expanded tree: a binary list holds a copy for every reference to an object, so a
// file of 1 MB can become gigabytes. As much as the largest file read.
constexpr qint64 maxBytes = qint64(512) << 20;
// The binary parser checks every element against all the objects it is nested in (so that an object
// cannot hold itself), so its time grows with the depths of all elements added up, about 14 ns per
// level: a chain 20,000 deep whose last array holds a million elements would take minutes. This keeps it
// to about a second.
constexpr qint64 maxDepthSum = 100'000'000;
// The XML parser slows down faster than linearly with a dictionary's keys (400,000 take 8 s, 2,000,000
// four minutes); a real file's dictionaries hold a dozen.
constexpr qint64 maxKeys = 10'000;

// What the parsed tree would hold: its nodes (keys included) and the bytes of its texts and data, at most.
struct Size {
    qint64 nodes = 0;
    qint64 bytes = 0;
};

// Why the bytes must not be parsed, or none when they stay within the bounds (or are no binary list
// at all, for the parser to refuse). size, when given, is set to what the tree would hold when the bytes
// stay within the bounds.
std::optional<QString> problem(const QByteArray& bytes, Size* size = nullptr);
} // namespace PropertyListBounds
