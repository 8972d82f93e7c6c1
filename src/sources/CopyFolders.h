#pragma once
// The copy folders that exist right now, so that a run that is asked to end can remove them first.

#include <QString>

namespace CopyFolders {
// Creates the private folder and remembers it; 0 or an errno value. After removeAll() it never returns.
int make(const QString& path);
// Removes the folder with everything in it and forgets it.
void discard(const QString& path);
// Removes every folder still remembered, and stops new ones from being made until the process ends.
void removeAll();
} // namespace CopyFolders
