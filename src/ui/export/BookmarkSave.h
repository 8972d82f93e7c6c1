#pragma once
// Saving an export where the user chooses: the save dialog, an atomic UTF-8 write, and the one error
// alert when the file cannot be written. GUI thread only.

#include "library/BookmarkExport.h"
#include "library/Defaults.h"

namespace BookmarkSave {
// Asks for a path, then writes the format's text as UTF-8 atomically. True only when the file was
// written; a failed write has been shown to the user by then. The dialog opens in the folder of the
// last export written (kept in defaults under "export.folder"), else the user's Documents folder, else
// the home folder.
bool save(BookmarkExport format, const QList<BookmarkNode>& tree, const QList<Bookmark>& flat, const QString& name,
          Defaults& defaults);

// The folder the save dialog opens in.
QString startFolder(const Defaults& defaults);
} // namespace BookmarkSave
