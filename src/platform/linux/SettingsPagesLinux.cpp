/*
 * Words the hint that asks for a folder to be made readable, falling back to the Safari folder
 * when the caller passes an empty one.
 */
#include "platform/linux/SettingsPagesLinux.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>

QString SettingsPagesLinux::fullDiskAccessHint(const QString& folder) const
{
    return QCoreApplication::translate("SettingsPages",
                                       "Make the folder %1 and its files readable to you, then reload.")
        .arg(QDir::toNativeSeparators(folder.isEmpty() ? Paths::safariFolder() : folder));
}

std::unique_ptr<SettingsPages> SettingsPages::create()
{
    return std::make_unique<SettingsPagesLinux>();
}
