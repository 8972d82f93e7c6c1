#pragma once
// Whole-file reads and path tests for browser files, with the system's own error kept, so that a
// refused access is told apart from a file that is not there.

#include "sources/ReadBudget.h"

#include <QByteArray>
#include <QString>

namespace LocalFile {
// False only when the system says nothing is at the path. A path it refuses to look at is not known to
// be missing, so that reading it reports the refusal instead of passing for an empty result.
bool exists(const QString& path);
// Far above any browser's real file, so that a huge (or endless) one is refused before it is read.
constexpr qint64 maxSize = qint64(512) << 20;
// The file's bytes; throws ReadError::wrap of the system's error with the path, or unreadable when the
// file is larger than maxSize.
QByteArray readAll(const QString& path);
// The same for a file that is parsed once read: its bytes cost costPercent of their size of the budget,
// charged before anything is read, so that a file too large for the budget fails at once as unreadable,
// and reserve reservingPercent more for what is built from them.
QByteArray readAll(const QString& path, ReadBudget::Use& budget, qint64 costPercent, qint64 reservingPercent = 0);
// What bytes cost at percent of their size.
constexpr qint64 costOf(qint64 bytes, qint64 percent)
{
    return bytes * percent / 100;
}
// Whether a name taken from a browser's file can stand for one folder inside another: not empty, not
// "." or "..", no slash and no zero character, so it cannot lead out of the folder it is joined to.
bool isFolderName(const QString& name);
} // namespace LocalFile
