/*
 * Encodes property lists directly as bytes. The object functions each return one encoded object
 * whose references are positions in the list later given to binary, which lays the objects out and
 * adds the offset table and trailer. The XML functions return elements for xml to wrap, and
 * largestAdmitted searches a family of such lists for the pre-check's limit.
 */
#include "PlistShapes.h"

#include "sources/PropertyListBounds.h"


namespace {

// Most significant byte first: 258 in 4 bytes becomes 00 00 01 02.
void appendBig(QByteArray& bytes, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char(quint8(value >> (8 * i))));
}

// A marker whose low four bits hold the count, or 0xF followed by the count as an 8-byte integer.
QByteArray marker(quint8 type, quint64 count)
{
    QByteArray bytes;
    // An array of 14 starts with AE; one of 15 starts with AF 13 and eight count bytes.
    if (count < 15) {
        bytes.append(char(type << 4 | count));
        return bytes;
    }
    bytes.append(char(type << 4 | 0xF));
    bytes.append(char(0x13));
    appendBig(bytes, count, 8);
    return bytes;
}

} // namespace

QByteArray PlistShapes::binary(const QList<QByteArray>& objects)
{
    QByteArray bytes = "bplist00";
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        // Offsets count from the start of the file, so the first object's is 8, just past the
        // header.
        appendBig(offsets, quint64(bytes.size()), 4);
        bytes += object;
    }
    const quint64 tableOffset = quint64(bytes.size());
    bytes += offsets;
    // The trailer has a fixed 32 bytes: six zeros, the widths of offsets and references, then
    // object count, top object and table offset.
    bytes += QByteArray(6, '\0') + char(4) + char(4);
    appendBig(bytes, quint64(objects.size()), 8);
    appendBig(bytes, 0, 8);
    appendBig(bytes, tableOffset, 8);
    return bytes;
}

QByteArray PlistShapes::array(const QList<quint32>& references)
{
    QByteArray object = marker(0xA, quint64(references.size()));
    for (const quint32 reference : references)
        appendBig(object, reference, 4);
    return object;
}

QByteArray PlistShapes::dictionary(const QList<std::pair<quint32, quint32>>& entries)
{
    QByteArray object = marker(0xD, quint64(entries.size()));
    for (const auto& entry : entries)
        appendBig(object, entry.first, 4);
    // The format wants all key references before the first value reference, hence two loops.
    for (const auto& entry : entries)
        appendBig(object, entry.second, 4);
    return object;
}

QByteArray PlistShapes::text(const QByteArray& ascii)
{
    return marker(0x5, quint64(ascii.size())) + ascii;
}

QList<QByteArray> PlistShapes::chain(quint32 first, int depth, int elements)
{
    QList<QByteArray> objects;
    objects.reserve(depth + 1);
    // For first 0 and depth 3, array 0 holds 1, array 1 holds 2, and array 2 holds the leaf,
    // object 3. The depth must be at least 1, or the numbers no longer match the positions.
    for (int i = 1; i < depth; ++i)
        objects.append(array({first + quint32(i)}));
    const quint32 leaf = first + quint32(depth);
    objects.append(array(QList<quint32>(elements, leaf)));
    objects.append(QByteArray(1, char(0x09))); // true
    return objects;
}

QByteArray PlistShapes::binaryChain(int depth, int elements)
{
    return binary(chain(0, depth, elements));
}

QByteArray PlistShapes::xml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

QByteArray PlistShapes::xmlChain(int depth)
{
    return QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
}

QByteArray PlistShapes::xmlDictionary(int keys)
{
    QByteArray element = "<dict>";
    for (int i = 0; i < keys; ++i)
        element += "<key>k" + QByteArray::number(i) + "</key><true/>";
    return element + "</dict>";
}

int PlistShapes::largestAdmitted(const std::function<QByteArray(int)>& make, int limit)
{
    int admitted = 1;
    // Assumed refused but never built, so the result is limit when every list tried is admitted.
    // With limit 10 the first try is 6.
    int refused = limit + 1;
    while (refused - admitted > 1) {
        const int middle = admitted + (refused - admitted) / 2;
        (PropertyListBounds::problem(make(middle)) ? refused : admitted) = middle;
    }
    return admitted;
}
