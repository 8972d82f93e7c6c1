#pragma once
// Login items on Linux: a desktop entry in the user's autostart folder, which the session starts at
// login. Its Exec line carries a marker so that the program can tell a login launch from any other.

#include "platform/LoginItems.h"

class XdgAutostart final : public LoginItems {
public:
    // The argument that the entry adds to the command line.
    static inline const QString loginLaunchMarker = QStringLiteral("--launched-at-login");
    // The entry's file name in the autostart folder.
    static inline const QString entryName = QStringLiteral("pellory.desktop");

    // autostartFolder: where the session looks for entries; executable: the absolute path to start.
    XdgAutostart(QString autostartFolder, QString executable);

    std::optional<QString> registerApp() override;
    std::optional<QString> unregisterApp() override;
    Status status() const override;
    bool isInstalledSystemWide() const override;
    bool isLoginLaunch(const QStringList& arguments) const override;

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset or not absolute.
    static QString userAutostartFolder();
    // The Exec value that starts executable with the marker, quoted and escaped as desktop entries
    // require; none when the path cannot be written into an entry at all.
    static std::optional<QString> execLine(const QString& executable);
    // Installed by the package manager or an administrator, for every user.
    static bool isSystemWidePath(const QString& executable);

private:
    QString entryPath() const;

    QString folder_;
    QString executable_;
};
