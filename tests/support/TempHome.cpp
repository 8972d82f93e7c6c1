/*
 * Redirects the home variables to a temporary folder and puts them back at the end. The old values
 * are taken in the initializer list, before the constructor body overwrites them.
 */
#include "TempHome.h"

#include <QDir>

namespace {
std::optional<QByteArray> take(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

void restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}
} // namespace

TempHome::TempHome() : oldHome_(take("HOME")), oldConfig_(take("XDG_CONFIG_HOME"))
{
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.config")));
}

// The variables are restored before the member dir_ is destroyed and its folder deleted.
TempHome::~TempHome()
{
    restore("HOME", oldHome_);
    restore("XDG_CONFIG_HOME", oldConfig_);
}

QString TempHome::mkpath(const QString& relativePath) const
{
    const QString full = dir_.path() + u'/' + relativePath;
    QDir().mkpath(full);
    return full;
}
