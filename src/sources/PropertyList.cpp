#include "sources/PropertyList.h"

#include "platform/StackThread.h"
#include "sources/PropertyListBounds.h"
#include "sources/ReferenceDate.h"

#include <plist/plist.h>

#include <bit>
#include <cstring>
#include <limits>

// The parser and plist_free recurse once a level: both run on a stack sized for the deepest list the
// bounds admit, whichever thread reads.
void PropertyList::Free::operator()(void* node) const
{
    StackThread::run(PropertyListBounds::stackSize, [node] { plist_free(node); });
}

std::optional<PropertyList> PropertyList::parse(const QByteArray& bytes, QString* problem, const Admission& admit)
{
    const auto refuse = [problem](QString why) {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return refuse(QStringLiteral("not a property list"));
    PropertyListBounds::Size size;
    if (std::optional<QString> why = PropertyListBounds::problem(bytes, &size))
        return refuse(std::move(*why));
    if (admit)
        admit(size);
    plist_t root = nullptr;
    StackThread::run(PropertyListBounds::stackSize,
                     [&] { plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root); });
    if (!root)
        return refuse(QStringLiteral("not a property list"));
    return PropertyList(root);
}

bool PropertyNode::isDictionary() const
{
    return node_ && plist_get_node_type(node_) == PLIST_DICT;
}

PropertyNode PropertyNode::value(const char* key) const
{
    if (!isDictionary())
        return {};
    return PropertyNode(plist_dict_get_item(node_, key));
}

QList<PropertyNode> PropertyNode::dictionaries() const
{
    if (!node_ || plist_get_node_type(node_) != PLIST_ARRAY)
        return {};
    const uint32_t size = plist_array_get_size(node_);
    QList<PropertyNode> out;
    out.reserve(qsizetype(size));
    for (uint32_t i = 0; i < size; ++i) {
        const PropertyNode element(plist_array_get_item(node_, i));
        if (!element.isDictionary())
            return {};
        out.append(element);
    }
    return out;
}

std::optional<QString> PropertyNode::text() const
{
    if (!node_ || plist_get_node_type(node_) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* bytes = plist_get_string_ptr(node_, &length);
    if (!bytes)
        return QString();
    return QString::fromUtf8(bytes, qsizetype(length));
}

std::optional<QDateTime> PropertyNode::date() const
{
    if (!node_ || plist_get_node_type(node_) != PLIST_DATE)
        return std::nullopt;
    // libplist keeps the date as the file's 8-byte float of seconds, but plist_get_date_val hands it out
    // cut to 32-bit seconds, which turns every date before 1901 or after 2038 into a wrong one. The
    // binary form of the node alone carries that float unchanged: "bplist00", then the one object, a
    // date marker (0x33) followed by the float in big-endian order.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node_, &bytes, &length);
    const std::unique_ptr<char, void (*)(char*)> held(bytes, plist_to_bin_free);
    constexpr uint32_t header = 8;
    if (!bytes || length < header + 9 || std::memcmp(bytes, "bplist00", header) != 0 || quint8(bytes[header]) != 0x33)
        return std::nullopt;
    quint64 bits = 0;
    for (uint32_t i = 1; i <= 8; ++i)
        bits = (bits << 8) | quint8(bytes[header + i]);
    return ReferenceDate::fromSeconds(std::bit_cast<double>(bits));
}
