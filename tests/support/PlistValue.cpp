/*
 * Wraps libplist nodes in values that each own a whole tree. The builders make a node and hand it
 * to the private constructor; containers take in deep copies, so no node ever belongs to two
 * trees. Encoding leaves the tree as it is and returns bytes that Qt owns.
 */
#include "PlistValue.h"

#include <plist/plist.h>

namespace {
// Seconds from 1970 to 2001, the reference date of property-list dates.
constexpr qint64 referenceDateSecsSinceEpoch = 978307200;
} // namespace

void PlistValue::Free::operator()(void* node) const
{
    plist_free(node);
}

// The caller must take ownership of the returned tree, either in a node_ or by giving it to a
// container.
void* PlistValue::copy() const
{
    return plist_copy(node_.get());
}

PlistValue::PlistValue(const PlistValue& other) : node_(other.copy()) {}

PlistValue& PlistValue::operator=(const PlistValue& other)
{
    // The copy is complete before reset frees the old tree.
    if (this != &other)
        node_.reset(other.copy());
    return *this;
}

PlistValue PlistValue::dict(std::initializer_list<std::pair<const char*, PlistValue>> entries)
{
    PlistValue out(plist_new_dict());
    for (const auto& [key, value] : entries)
        out.set(key, value);
    return out;
}

PlistValue PlistValue::array(const QList<PlistValue>& elements)
{
    PlistValue out(plist_new_array());
    // The array takes ownership of the item, so it gets a copy and the element keeps its own node.
    for (const PlistValue& element : elements)
        plist_array_append_item(out.node_.get(), element.copy());
    return out;
}

PlistValue PlistValue::text(const QString& value)
{
    return PlistValue(plist_new_string(value.toUtf8().constData()));
}

PlistValue PlistValue::date(const QDateTime& value)
{
    const qint64 msecs = value.toMSecsSinceEpoch() - referenceDateSecsSinceEpoch * 1000;
    // Rounds down, so that the microseconds are never negative before 2001: -1500 ms gives -2
    // seconds and 500000 microseconds, where plain division would give -1 and a negative rest.
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    return PlistValue(plist_new_date(int32_t(seconds), int32_t((msecs - seconds * 1000) * 1000)));
}

PlistValue PlistValue::integer(qint64 value)
{
    return PlistValue(plist_new_uint(uint64_t(value)));
}

PlistValue PlistValue::data(const QByteArray& value)
{
    return PlistValue(plist_new_data(value.constData(), uint64_t(value.size())));
}

PlistValue& PlistValue::set(const char* key, const PlistValue& value)
{
    plist_dict_set_item(node_.get(), key, value.copy());
    return *this;
}

namespace {
// Shared by both encodings, whose libplist functions differ only in name; each buffer must go back
// to the free function of its own encoding.
template <typename Encode, typename Free>
QByteArray encode(plist_t node, Encode encodeInto, Free freeBytes)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    encodeInto(node, &bytes, &length);
    // This copies the bytes, so the library's buffer can be freed before returning.
    const QByteArray out(bytes, qsizetype(length));
    freeBytes(bytes);
    return out;
}
} // namespace

QByteArray PlistValue::xml() const
{
    return encode(node_.get(), plist_to_xml, plist_to_xml_free);
}

QByteArray PlistValue::binary() const
{
    return encode(node_.get(), plist_to_bin, plist_to_bin_free);
}
