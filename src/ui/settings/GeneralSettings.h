#pragma once
// The General settings tab as plain logic: its rows, the state of its toggles, what each change does
// and the note under the section. The tab's widgets render it and forward the user's changes.

#include "library/Defaults.h"
#include "platform/ActivationPolicy.h"
#include "platform/LoginItems.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Updater;

class GeneralSettings : public QObject {
    Q_OBJECT

public:
    // The note under the section.
    struct Footer {
        enum class Style { error, secondary };
        QString text;
        Style style = Style::secondary;
        bool operator==(const Footer&) const = default;
    };

    // activate brings the program forward (the settings window stays in front).
    GeneralSettings(LoginItems& loginItems, ActivationPolicy& activation, Defaults& defaults, Updater& updater,
                    std::function<void()> activate, QObject* parent = nullptr);

    // The rows shown: "Open at login" always; "Show Dock icon" only where the desktop has a Dock icon;
    // the two update rows only when updates are offered.
    bool showsDockIconRow() const;
    bool showsUpdateRows() const;

    bool opensAtLogin() const { return opensAtLogin_; }
    const std::optional<QString>& loginProblem() const { return loginProblem_; }
    bool showsDockIcon() const;
    bool checksForUpdates() const { return checksForUpdates_; }
    // The error of the last change in red; else the approval note while the system waits for it.
    std::optional<Footer> footer() const;

    // The user's changes and presses (never the initial values).
    void setOpensAtLogin(bool on);
    void setShowsDockIcon(bool on);
    void setChecksForUpdates(bool on);
    void checkForUpdates();
    // Each time the tab is shown: the automatic-check toggle reads the controller's setting afresh.
    void shown();

Q_SIGNALS:
    // Something the tab renders changed.
    void changed();

private:
    LoginItems& loginItems_;
    ActivationPolicy& activation_;
    Defaults& defaults_;
    Updater& updater_;
    std::function<void()> activate_;

    bool opensAtLogin_ = false;
    std::optional<QString> loginProblem_;
    bool checksForUpdates_ = false;
};
