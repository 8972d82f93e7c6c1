#pragma once
// The system's login items: whether the program starts by itself when the user logs in. Every change
// returns its failure as the text the settings window shows, never only a log line.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LoginItems {
public:
    // What the system holds for this program; only enabled and requiresApproval matter to callers.
    enum class Status { notRegistered, enabled, requiresApproval };

    virtual ~LoginItems();

    // Registers the running program to start at login; none on success, else why it failed.
    virtual std::optional<QString> registerApp() = 0;
    // Removes the registration; none on success (also when there was none), else why it failed.
    virtual std::optional<QString> unregisterApp() = 0;
    virtual Status status() const = 0;
    // The running copy is installed for every user of the machine (not run from a build or a download).
    virtual bool isInstalledSystemWide() const = 0;
    // The process was started by the login-item registration (arguments: the whole argument vector).
    virtual bool isLoginLaunch(const QStringList& arguments) const = 0;

    // This system's login items, for the running executable.
    static std::unique_ptr<LoginItems> create();
};
