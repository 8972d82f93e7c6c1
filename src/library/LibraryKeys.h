#pragma once
// The user-defaults keys under which the library keeps the user's choices.

#include <QLatin1StringView>

namespace LibraryKeys {
// Source ids in the user's order.
inline constexpr QLatin1StringView sourceOrder{"sourceOrder"};
// Ids of the disabled profiles, sorted.
inline constexpr QLatin1StringView disabledProfiles{"disabledProfiles"};
// The older form of the disabled list: bare Chrome profile folder names.
inline constexpr QLatin1StringView disabledChromeProfiles{"disabledChromeProfiles"};
} // namespace LibraryKeys
