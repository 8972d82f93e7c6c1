#pragma once
// Low-level file operations for database copies: the fastest copy the file system offers, private
// folders, and removal that never follows a symbolic link.

#include <QString>

namespace FileCopy {
// Copies source to a new file at target (which must not exist). Returns 0 or an errno value.
int copyFile(const QString& source, const QString& target);
// Creates the folder with mode 0700; fails if anything already exists there. Returns 0 or an errno value.
int makePrivateFolder(const QString& path);
// Removes the path and everything below it without following links; errors are ignored.
void removeTree(const QString& path);
}
