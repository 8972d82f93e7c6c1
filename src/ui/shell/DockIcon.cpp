/*
 * Chooses between a regular and an accessory application from a shared flag and a stored setting;
 * apply() has to run again after either changes.
 */
#include "ui/shell/DockIcon.h"

bool DockIcon::windowIsOpen = false;

ActivationPolicy::Policy DockIcon::policy(bool windowIsOpen, const Defaults& defaults)
{
    if (windowIsOpen || defaults.boolean(showDockIconKey))
        return ActivationPolicy::Policy::regular;
    return ActivationPolicy::Policy::accessory;
}

void DockIcon::apply(ActivationPolicy& activation, const Defaults& defaults)
{
    activation.set(policy(windowIsOpen, defaults));
}
