#pragma once
// Property lists of chosen shapes written byte by byte, for shapes that a tree of values cannot be built
// for: lists nested deeper than a thread's stack takes, or whose objects are referred to many times.
// Binary lists hold at most 2^32 objects, references and offsets four bytes wide, the top object first.

#include <QByteArray>
#include <QList>

#include <functional>
#include <utility>

namespace PlistShapes {

// A binary list of the given objects, each already encoded.
QByteArray binary(const QList<QByteArray>& objects);
// Binary objects: an array of references, a dictionary of (key, value) references and an ASCII text.
QByteArray array(const QList<quint32>& references);
QByteArray dictionary(const QList<std::pair<quint32, quint32>>& entries);
QByteArray text(const QByteArray& ascii);
// Arrays numbered first, first + 1 … each holding the next, depth of them; the last holds elements
// references to one leaf, which follows it.
QList<QByteArray> chain(quint32 first, int depth, int elements = 0);
// A whole binary list: that chain from the top.
QByteArray binaryChain(int depth, int elements = 0);

// The XML form: a body inside the plist element, and depth arrays each holding the next.
QByteArray xml(const QByteArray& body);
QByteArray xmlChain(int depth);
// A dict element of keys distinct keys, each holding true.
QByteArray xmlDictionary(int keys);

// The largest n in [1, limit] whose make(n) the pre-check admits, given that make(1) is admitted and the
// lists grow deeper or larger with n.
int largestAdmitted(const std::function<QByteArray(int)>& make, int limit);

} // namespace PlistShapes
