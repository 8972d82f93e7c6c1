#pragma once
// Registering the program as a login item, from the settings window and once at the first launch of
// a copy installed for all users.

#include "library/Defaults.h"
#include "platform/LoginItems.h"

#include <optional>

namespace LoginItem {
// The user-defaults key set once the first-launch registration was attempted.
inline constexpr char setUpKey[] = "loginItemSetUp";

// Registers (true) or unregisters (false); none on success, else the failure's text.
std::optional<QString> set(bool on, LoginItems& items);
// Registers a copy installed system-wide once: the key is written before the attempt, so a failed
// registration is not retried; a copy run from anywhere else is never registered and records nothing.
void setUpOnFirstLaunch(LoginItems& items, Defaults& defaults);
} // namespace LoginItem
