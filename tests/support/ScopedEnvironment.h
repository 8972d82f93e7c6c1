/*
 * Overrides environment variables for one scope. The constructor saves each old value before
 * overwriting it, and the destructor puts it back. The environment belongs to the whole process,
 * so overlapping objects must end in reverse order of creation.
 */
#pragma once
// Sets environment variables for the lifetime of the object, then puts the old values back.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<QByteArray, QString>& values)
    {
        for (const auto& [name, value] : values) {
            // A variable that was unset is kept as nullopt, so that the destructor removes it
            // instead of leaving it set but empty.
            old_.emplace(name, qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData()))
                                                                           : std::nullopt);
            qputenv(name.constData(), value.toUtf8());
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : old_)
            value ? qputenv(name.constData(), *value) : qunsetenv(name.constData());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<QByteArray, std::optional<QByteArray>> old_;
};
