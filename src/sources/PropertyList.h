#pragma once
// An Apple property list (XML or binary) parsed into memory, with read-only views of its nodes.

#include "sources/PropertyListBounds.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One node inside a PropertyList; valid only while that list lives. A null node answers "none" to every
// question, so a chain of lookups never needs a check in between.
class PropertyNode {
public:
    PropertyNode() = default;
    explicit PropertyNode(void* node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }
    bool isDictionary() const;
    // The value under key when this is a dictionary that holds it, else a null node.
    PropertyNode value(const char* key) const;
    // The elements when this is an array whose every element is a dictionary, else empty.
    QList<PropertyNode> dictionaries() const;
    std::optional<QString> text() const;
    std::optional<QDateTime> date() const;

private:
    void* node_ = nullptr;
};

class PropertyList {
public:
    // Called with what the tree would hold before the parser builds it; it may throw to refuse.
    using Admission = std::function<void(const PropertyListBounds::Size&)>;

    // Parses the bytes in whichever encoding they use; none when they are no property list, or one that
    // would grow beyond PropertyListBounds. Then problem, when given, tells why.
    static std::optional<PropertyList> parse(const QByteArray& bytes, QString* problem = nullptr,
                                             const Admission& admit = {});

    PropertyNode root() const { return PropertyNode(root_.get()); }

private:
    struct Free {
        void operator()(void* node) const;
    };
    explicit PropertyList(void* root) : root_(root) {}
    std::unique_ptr<void, Free> root_;
};
