#pragma once
// A home folder (see TempHome) holding real browser files from tests/data: Chrome profiles "Personal"
// (Default: History and Bookmarks) and "Work" (Profile 1: History), Edge's "Home" (Default: History) and
// Safari's History.db (no Bookmarks.plist, so Safari's source has a problem to show).

#include "sources/Source.h"

namespace RealProfileHome {
void write();

Source chromePersonal();
Source chromeWork();
Source edgeHome();
} // namespace RealProfileHome
