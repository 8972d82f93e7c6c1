#pragma once
// The user-defaults store: the program's own settings, read and written one key at a time.
// Every value reads back with the type it was written with, also from an INI file, where a
// one-element or an empty string list would otherwise come back as a text or as nothing.

#include <QAnyStringView>
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Defaults {
public:
    // The application's own settings (organization and application name of the running program).
    Defaults();
    // The settings kept in one INI file, for tests and tools.
    explicit Defaults(const QString& iniFile);

    // Another handle on the same store, for a part that keeps its own: what one writes the other reads.
    Defaults sameStore() const;

    // A value that is absent or not of the asked type reads as empty, none or the fallback.
    QStringList stringList(QAnyStringView key) const;
    bool boolean(QAnyStringView key, bool fallback = false) const;
    std::optional<QString> string(QAnyStringView key) const;
    // Only data written as data; a text under the key reads as none.
    std::optional<QByteArray> bytes(QAnyStringView key) const;
    bool contains(QAnyStringView key) const;

    // Each write reaches the store before the call returns.
    void setStringList(QAnyStringView key, const QStringList& value);
    void setBool(QAnyStringView key, bool value);
    void setString(QAnyStringView key, const QString& value);
    void setBytes(QAnyStringView key, const QByteArray& value);
    void remove(QAnyStringView key);

private:
    explicit Defaults(std::unique_ptr<QSettings> settings);
    void write(QAnyStringView key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
};
