#pragma once
// Where things live on this machine: the home folder, the temporary folder and the browsers' data folders.

#include <QString>

namespace Paths {
// $HOME, so that a test or a user can point the whole program at another home folder.
QString home();
// The user's temporary folder, where database copies are made.
QString temporaryFolder();

QString chromeDataFolder();
QString edgeDataFolder();
// Safari's own folder (History.db, Bookmarks.plist, Favicon Cache).
QString safariFolder();
// Safari's container folder (SafariTabs.db and the profiles' folders).
QString safariContainerFolder();
// Whether Safari's sources are listed at all on this system.
bool safariIsPresent();
}
