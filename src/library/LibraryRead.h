#pragma once
// What reading, or reusing, one source gave: its three parts, its problems and whether access was refused.

#include "library/LibraryContext.h"
#include "library/LibrarySnapshot.h"

#include "sources/BookmarkNode.h"
#include "sources/Favicon.h"
#include "sources/HistoryItem.h"
#include "sources/Source.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct LibraryRead {
    QList<BookmarkNode> bookmarks;
    QList<HistoryItem> history;
    QHash<QString, Favicon> favicons;
    // One message per failed part, in the order the parts were read.
    QStringList problems;
    // The one of them that the bookmark read gave, if it failed.
    QString bookmarkProblem;
    bool blocked = false;
    // The folder of the first file to which access was refused.
    QString refusedFolder;
    // A part ran out of the time its read is allowed: reading the source again at once would cost that
    // time once more.
    bool outOfTime = false;
    // A part would have held more memory than the load could give it.
    bool overMemory = false;
    // The load needed this read's memory for sources before it: it holds nothing and is to be read again
    // once they are read (LoadBudget).
    bool crowdedOut = false;
    // The bytes of memory this read counts against the load's budget.
    qint64 held = 0;
    // The stamp of the bookmark file the bookmarks were read from without a problem (none otherwise), and
    // what of held they take.
    QString bookmarksStamp;
    qint64 bookmarksHeld = 0;

    // Reads the source's parts once, as the read of rank rank within budget; a part that fails other than
    // by refused access keeps the part of keeping (only its bookmarks, history and favicons are used).
    static LibraryRead once(const Source& source, const LibraryRead& keeping, const LibraryReaders& readers,
                            LoadBudget& budget, qsizetype rank);
    // once, and once more after the context's pause when the first result had problems, no refusal and
    // no part that ran out of time or memory.
    static LibraryRead of(const Source& source, const LibraryRead& keeping, const LibraryContext& context,
                          LoadBudget& budget, qsizetype rank);
    // The source's part of a snapshot, as if it had just been read.
    static LibraryRead reused(const Source& source, const LibrarySnapshot& snapshot);
};
