#pragma once
// The Dock-icon rule: the icon shows while the main window is open, and otherwise only when the user
// asked for it with "showDockIcon".

#include "library/Defaults.h"
#include "platform/ActivationPolicy.h"

namespace DockIcon {
// The user-defaults key of the "Show Dock icon" setting; absent reads as false.
inline constexpr char showDockIconKey[] = "showDockIcon";

// Whether the main window is on screen; only its show and hide handlers write it (GUI thread only).
extern bool windowIsOpen;

// Regular while the window is open (the setting is then not read), else as the setting says.
ActivationPolicy::Policy policy(bool windowIsOpen, const Defaults& defaults);
// Sets the policy that the rule gives now.
void apply(ActivationPolicy& activation, const Defaults& defaults);
} // namespace DockIcon
