#include "sources/PropertyListBounds.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

QString tooDeep()
{
    return QStringLiteral("the property list is nested deeper than %1 levels").arg(PropertyListBounds::maxDepth);
}

QString tooLarge()
{
    return QStringLiteral("the property list expands to more than %1 elements").arg(PropertyListBounds::maxNodes);
}

QString tooManyBytes()
{
    return QStringLiteral("the property list expands to more than %1 MB of text and data")
        .arg(PropertyListBounds::maxBytes >> 20);
}

QString tooSlow()
{
    return QStringLiteral("the property list's elements are nested more than %1 levels deep in total")
        .arg(PropertyListBounds::maxDepthSum);
}

QString tooManyKeys()
{
    return QStringLiteral("a dictionary of the property list holds more than %1 keys").arg(PropertyListBounds::maxKeys);
}

// As the parser's own refusal reads: the structure does not hold together.
QString damaged()
{
    return QStringLiteral("not a property list");
}

// The XML form: every start tag is one node; only <array> and <dict> nest, and the keys of a <dict> are
// counted while it is open. Comments, CDATA and declarations are skipped; in text, a "<" can only stand
// escaped.
std::optional<QString> xmlProblem(const QByteArray& bytes, PropertyListBounds::Size& size)
{
    const auto skipTo = [&](qsizetype from, const char* end) {
        const qsizetype at = bytes.indexOf(end, from);
        return at < 0 ? bytes.size() : at + qsizetype(qstrlen(end));
    };
    // The keys so far of each open container, or -1 for an array.
    std::vector<qint64> keys;
    qint64 nodes = 0;
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i < bytes.size(); i = bytes.indexOf('<', i)) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(i);
        if (rest.startsWith("<!--")) {
            i = skipTo(i + 4, "-->");
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
            continue;
        }
        const qsizetype close = bytes.indexOf('>', i);
        const qsizetype end = close < 0 ? bytes.size() : close;
        const QByteArrayView tag = QByteArrayView(bytes).sliced(i + 1, end - i - 1);
        i = end;
        if (tag.startsWith('?') || tag.startsWith('!'))
            continue;
        const bool closing = tag.startsWith('/');
        const QByteArrayView name = closing ? tag.sliced(1) : tag;
        const bool dictionary = name.startsWith("dict");
        const bool container = dictionary || name.startsWith("array");
        if (closing) {
            if (container && !keys.empty())
                keys.pop_back();
            continue;
        }
        if (++nodes > PropertyListBounds::maxNodes)
            return tooLarge();
        if (name.startsWith("key") && !keys.empty() && keys.back() >= 0 && ++keys.back() > PropertyListBounds::maxKeys)
            return tooManyKeys();
        if (container && !tag.endsWith('/')) {
            if (keys.size() >= size_t(PropertyListBounds::maxDepth))
                return tooDeep();
            keys.push_back(dictionary ? 0 : -1);
        }
    }
    // A text or data element never holds more than the file does.
    size = {nodes, bytes.size()};
    return std::nullopt;
}

quint64 bigEndian(const char* at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(at[i]);
    return value;
}

// The binary form: objects in a table, containers holding references into it. The tree the parser
// builds holds a copy of an object for every reference to it, so its size is counted over the object
// table with each object's expanded size, depth and depths in sum worked out once.
class BinaryBounds {
public:
    explicit BinaryBounds(const QByteArray& bytes) : bytes_(bytes) {}

    // What the tree holds, once problem() found none.
    PropertyListBounds::Size size() const { return size_; }

    std::optional<QString> problem()
    {
        constexpr qsizetype headerSize = 8;
        constexpr qsizetype trailerSize = 32;
        const qsizetype length = bytes_.size();
        if (length < headerSize + trailerSize)
            return damaged();
        const char* trailer = bytes_.constData() + length - trailerSize;
        offsetSize_ = quint8(trailer[6]);
        refSize_ = quint8(trailer[7]);
        const quint64 count = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        const quint64 tableOffset = bigEndian(trailer + 24, 8);
        const quint64 tableEnd = quint64(length - trailerSize);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count == 0 || top >= count ||
            tableOffset < quint64(headerSize) || tableOffset > tableEnd ||
            count > (tableEnd - tableOffset) / offsetSize_)
            return damaged();
        // Every object of a sound file is in the tree at least once.
        if (count > quint64(PropertyListBounds::maxNodes))
            return tooLarge();
        count_ = count;
        tableOffset_ = qsizetype(tableOffset);
        return walk(top);
    }

private:
    struct Children {
        qsizetype first = 0; // where the references start
        quint64 count = 0;   // how many references
        quint64 bytes = 0;   // of text or data in the object itself
    };

    std::optional<quint64> offsetOf(quint64 object) const
    {
        const quint64 offset =
            bigEndian(bytes_.constData() + tableOffset_ + qsizetype(object) * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= quint64(tableOffset_))
            return std::nullopt;
        return offset;
    }

    // The references an object holds (none for a leaf) and the bytes of text or data it holds itself;
    // nullopt when the object lies outside the file.
    std::optional<Children> childrenOf(quint64 object) const
    {
        const std::optional<quint64> offset = offsetOf(object);
        if (!offset)
            return std::nullopt;
        qsizetype at = qsizetype(*offset);
        const quint8 marker = quint8(bytes_[at++]);
        const int type = marker >> 4;
        const bool dictionary = type == 0xD;
        const bool container = type == 0xA || type == 0xB || type == 0xC || dictionary;
        // Data, ASCII text and UTF-16 text, which the parser turns into UTF-8 of up to 3 bytes a unit.
        const int unitBytes = type == 0x4 || type == 0x5 ? 1 : type == 0x6 ? 2 : 0;
        if (!container && unitBytes == 0)
            return Children{};
        quint64 count = marker & 0xF;
        if (count == 0xF) {
            if (at >= tableOffset_)
                return std::nullopt;
            const quint8 intMarker = quint8(bytes_[at++]);
            const int size = 1 << (intMarker & 0xF);
            if (intMarker >> 4 != 0x1 || size > 8 || at + size > tableOffset_)
                return std::nullopt;
            count = bigEndian(bytes_.constData() + at, size);
            at += size;
        }
        if (!container) {
            if (count > quint64(tableOffset_ - at) / unitBytes)
                return std::nullopt;
            return Children{at, 0, type == 0x6 ? count * 3 : count};
        }
        const quint64 references = dictionary ? count * 2 : count;
        if (count > quint64(tableOffset_) || references > quint64(tableOffset_ - at) / refSize_)
            return std::nullopt;
        return Children{at, references, 0};
    }

    quint64 reference(const Children& children, quint64 index) const
    {
        return bigEndian(bytes_.constData() + children.first + qsizetype(index) * refSize_, refSize_);
    }

    // Post-order over the reference graph with an explicit stack, so that a deep file costs no recursion.
    std::optional<QString> walk(quint64 top)
    {
        enum : quint8 { unseen, open, done };
        std::vector<quint8> state(count_, unseen);
        std::vector<qint32> nodes(count_, 0);
        std::vector<quint16> depth(count_, 0);
        static_assert(PropertyListBounds::maxDepth <= std::numeric_limits<quint16>::max());
        // The depths of everything below an object, counted from that object, added up.
        std::vector<quint32> depthSum(count_, 0);
        static_assert(PropertyListBounds::maxDepthSum <= std::numeric_limits<quint32>::max());
        // The bytes of text and data below an object and in it, each copy counted.
        std::vector<quint32> contents(count_, 0);
        static_assert(PropertyListBounds::maxBytes <= std::numeric_limits<quint32>::max());
        struct Frame {
            quint64 object;
            Children children;
            quint64 next;
        };
        std::vector<Frame> stack;
        const auto enter = [&](quint64 object) -> std::optional<QString> {
            const std::optional<Children> children = childrenOf(object);
            if (!children)
                return damaged();
            if (stack.size() >= size_t(PropertyListBounds::maxDepth))
                return tooDeep();
            state[object] = open;
            stack.push_back({object, *children, 0});
            return std::nullopt;
        };
        if (auto problem = enter(top))
            return problem;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.count) {
                const quint64 child = reference(frame.children, frame.next++);
                if (child >= count_ || state[child] == open)
                    return damaged(); // out of the table, or an object that contains itself
                if (state[child] == unseen)
                    if (auto problem = enter(child))
                        return problem;
                continue;
            }
            qint64 total = 1;
            qint64 sum = 0;
            qint64 bytes = qint64(frame.children.bytes);
            int deepest = 0;
            for (quint64 i = 0; i < frame.children.count; ++i) {
                const quint64 child = reference(frame.children, i);
                total += nodes[child];
                sum += qint64(depthSum[child]) + nodes[child];
                bytes += contents[child];
                deepest = std::max(deepest, int(depth[child]));
                if (total > PropertyListBounds::maxNodes)
                    return tooLarge();
                if (sum > PropertyListBounds::maxDepthSum)
                    return tooSlow();
            }
            if (bytes > PropertyListBounds::maxBytes)
                return tooManyBytes();
            if (deepest + 1 > PropertyListBounds::maxDepth)
                return tooDeep();
            nodes[frame.object] = qint32(total);
            depth[frame.object] = quint16(deepest + 1);
            depthSum[frame.object] = quint32(sum);
            contents[frame.object] = quint32(bytes);
            state[frame.object] = done;
            stack.pop_back();
        }
        size_ = {nodes[top], contents[top]};
        return std::nullopt;
    }

    const QByteArray& bytes_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 count_ = 0;
    qsizetype tableOffset_ = 0;
    PropertyListBounds::Size size_;
};

} // namespace

std::optional<QString> PropertyListBounds::problem(const QByteArray& bytes, Size* size)
{
    Size measured;
    std::optional<QString> found;
    if (bytes.startsWith("bplist00")) {
        BinaryBounds binary(bytes);
        found = binary.problem();
        measured = binary.size();
    } else {
        found = xmlProblem(bytes, measured);
    }
    if (size)
        *size = measured;
    return found;
}
