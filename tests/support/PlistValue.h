#pragma once
// Builds property lists for tests, in either encoding. Values copy their whole tree, so that a nested
// list can be written as one expression of initializer lists.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

class PlistValue {
public:
    static PlistValue dict(std::initializer_list<std::pair<const char*, PlistValue>> entries);
    static PlistValue array(const QList<PlistValue>& elements);
    static PlistValue text(const QString& value);
    static PlistValue date(const QDateTime& value);
    static PlistValue integer(qint64 value);
    static PlistValue data(const QByteArray& value);

    PlistValue(const PlistValue& other);
    PlistValue& operator=(const PlistValue& other);
    PlistValue(PlistValue&&) noexcept = default;
    PlistValue& operator=(PlistValue&&) noexcept = default;
    ~PlistValue() = default;

    // Adds or replaces a dictionary entry.
    PlistValue& set(const char* key, const PlistValue& value);

    QByteArray xml() const;
    QByteArray binary() const;

private:
    struct Free {
        void operator()(void* node) const;
    };
    explicit PlistValue(void* node) : node_(node) {}
    void* copy() const;
    std::unique_ptr<void, Free> node_;
};
