#pragma once
// Whether the program shows an icon in the system's Dock. Where the desktop has no Dock, setting the
// policy does nothing and the settings window offers no switch for it.

#include <memory>

class ActivationPolicy {
public:
    // regular: a Dock icon (and the program's own menu bar); accessory: only the tray icon.
    enum class Policy { regular, accessory };

    virtual ~ActivationPolicy();

    virtual void set(Policy policy) = 0;
    // The desktop shows a Dock icon for programs at all.
    virtual bool hasDockIcon() const = 0;

    static std::unique_ptr<ActivationPolicy> create();
};
