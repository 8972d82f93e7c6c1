/*
 * Holds the tab's state and carries out each change, then emits changed so the widgets read
 * everything again. The login and update toggles are cached here, while the Dock icon setting and
 * the approval state are read from their source when asked. The update toggle is false until shown
 * has read the controller, so shown must run before the tab is relied on.
 */
#include "ui/settings/GeneralSettings.h"

#include "ui/shell/DockIcon.h"
#include "ui/shell/LoginItem.h"
#include "ui/shell/Updater.h"

GeneralSettings::GeneralSettings(LoginItems& loginItems, ActivationPolicy& activation, Defaults& defaults,
                                 Updater& updater, std::function<void()> activate, QObject* parent)
    : QObject(parent), loginItems_(loginItems), activation_(activation), defaults_(defaults), updater_(updater),
      activate_(std::move(activate)), opensAtLogin_(loginItems.status() == LoginItems::Status::enabled)
{
}

bool GeneralSettings::showsDockIconRow() const
{
    return activation_.hasDockIcon();
}

bool GeneralSettings::showsUpdateRows() const
{
    return updater_.isAvailable();
}

bool GeneralSettings::showsDockIcon() const
{
    return defaults_.boolean(DockIcon::showDockIconKey);
}

std::optional<GeneralSettings::Footer> GeneralSettings::footer() const
{
    // An error hides the approval note, even when both apply.
    if (loginProblem_)
        return Footer{*loginProblem_, Footer::Style::error};
    if (loginItems_.status() == LoginItems::Status::requiresApproval)
        return Footer{tr("Approve Pellory in System Settings › General › Login Items."), Footer::Style::secondary};
    return std::nullopt;
}

void GeneralSettings::setOpensAtLogin(bool on)
{
    // The result replaces the problem of the previous change, so footer speaks only of the latest
    // attempt.
    loginProblem_ = LoginItem::set(on, loginItems_);
    // The toggle shows what the system holds rather than what was asked. Reflecting it is no change of
    // the user's, so the error of this change stays in the footer.
    opensAtLogin_ = loginItems_.status() == LoginItems::Status::enabled;
    Q_EMIT changed();
}

void GeneralSettings::setShowsDockIcon(bool on)
{
    // Stored first, because apply is handed the defaults rather than the new value.
    defaults_.setBool(DockIcon::showDockIconKey, on);
    DockIcon::apply(activation_, defaults_);
    activate_();
    Q_EMIT changed();
}

void GeneralSettings::setChecksForUpdates(bool on)
{
    updater_.controller().setAutomaticallyChecksForUpdates(on);
    checksForUpdates_ = on;
    Q_EMIT changed();
}

void GeneralSettings::checkForUpdates()
{
    // The program comes forward before the check starts, so that what the check shows isn't left
    // behind other windows.
    activate_();
    updater_.controller().checkForUpdates();
}

void GeneralSettings::shown()
{
    checksForUpdates_ = updater_.controller().automaticallyChecksForUpdates();
    Q_EMIT changed();
}
