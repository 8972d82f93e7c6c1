#pragma once
// The file-system primitives that browser reading needs, each done the safest and fastest way this
// system offers. Failures come back as errno values (0 for success), so that the caller words them.

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace FileSystem {
// Opens a browser's regular file for reading without touching it: its access time stays as it was
// where the system lets us ask for that, and anything but a regular file (a FIFO, a device, a folder)
// is refused at once instead of hanging or reading without end. errno tells why when not open.
FileDescriptor openForReading(const QString& path);
// The whole file, read through openForReading. A file of more than maxSize bytes is refused with EFBIG
// before anything is read (or when it grows past it); an allocation that fails gives ENOMEM.
int readFile(const QString& path, qint64 maxSize, QByteArray& bytes);
// Copies source to a new file at target (which must not exist and is never followed if it is a link),
// by the fastest means the file system offers, and never taking more room than the source's data: a
// hole in the source stays a hole in the copy. atTarget, when given, tells whether a failure was one of
// making or writing the copy (a full, missing or read-only target folder) rather than of the source.
// With a deadline the copy stops, failing with ETIMEDOUT, at its first step after the deadline; a
// clone by the file system is a single step that takes no time to speak of and is never cut off.
int copyFile(const QString& source, const QString& target, bool* atTarget = nullptr,
             std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
// Creates the folder with mode 0700, and first its missing parents, also with mode 0700; fails if
// anything already exists at the path itself.
int makePrivateFolder(const QString& path);
// Removes the folder and everything below it, walking by open folders so that no symbolic link is
// ever followed, not even one swapped in while the walk runs. Only what belongs to this user is
// removed (a file or link at the path itself is unlinked). Errors are ignored.
void removeTree(const QString& path);
// Whether the path is a folder (not a link to one) that belongs to this user.
bool isOwnFolder(const QString& path);
// The file's size, modification time (to the nanosecond) and number as one comparable text; "" when
// unreadable.
QString stamp(const QString& path);
// False only when the system says nothing is at the path: a path it refuses to look at may exist.
bool mayExist(const QString& path);
// Whether a process with this id runs, under this user or another.
bool processIsRunning(qint64 pid);

// Test hook: called on this thread with each folder's path just before removeTree opens it, so that a
// test can swap the folder for something else at the worst moment.
void setBeforeDescendHook(std::function<void(const QString&)> hook);
// Test hook: called on this thread before each step of a copy (a few megabytes at most), before the
// deadline is looked at, so that a test can make a copy slow.
void setCopyStepHook(std::function<void()> hook);
} // namespace FileSystem
