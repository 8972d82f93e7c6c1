#pragma once
// Sparse files for the copy tests: whether a folder's file system keeps holes, files with holes made
// to order, and the room a file takes on disk.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace SparseFiles {
// Whether files in the folder keep holes and tell where they are (SEEK_DATA, SEEK_HOLE), as tmpfs and
// ext4 do; a file system that does not would have every copy take the file's full size.
bool holesWorkIn(const QString& folder);
// Writes each piece at its offset into the file (made when missing), then sets its size; every byte
// not written is a hole.
void write(const QString& path, qint64 size, const QList<QPair<qint64, QByteArray>>& pieces);
// The bytes of disk the file takes (its allocated blocks), -1 when it cannot be looked at.
qint64 room(const QString& path);
} // namespace SparseFiles
