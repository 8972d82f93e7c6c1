#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return Paths::home() + QStringLiteral("/.config");
}
} // namespace

QString Paths::home()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString Paths::temporaryFolder()
{
    // As TMPDIR names it, even when it does not exist: QDir::tempPath() then gives "", which would put
    // the copies in the current folder (or at the root), and leave a missing folder unreported.
    const QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        return QStringLiteral("/tmp");
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString Paths::chromeDataFolder()
{
    return configHome() + QStringLiteral("/google-chrome");
}

QString Paths::edgeDataFolder()
{
    return configHome() + QStringLiteral("/microsoft-edge");
}

QString Paths::safariFolder()
{
    return home() + QStringLiteral("/Library/Safari");
}

QString Paths::safariContainerFolder()
{
    return home() + QStringLiteral("/Library/Containers/com.apple.Safari/Data/Library/Safari");
}

bool Paths::safariIsPresent()
{
    // Safari comes with every Mac; elsewhere only a Mac home folder copied here has its files.
    return QFileInfo(safariFolder()).isDir();
}
