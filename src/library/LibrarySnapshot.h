#pragma once
// Everything one load of the browsers' files produced. Built whole by the library's read, never changed
// afterwards, and handed between threads as a copy.

#include "sources/Bookmark.h"
#include "sources/BookmarkNode.h"
#include "sources/Favicon.h"
#include "sources/HistoryItem.h"
#include "sources/Source.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct LibrarySnapshot {
    // The enabled profiles, in listing order: Safari's, then Chrome's, then Edge's.
    QList<Source> sources;
    // Every profile found, enabled or not, in the same order.
    QList<Source> browserProfiles;
    // By source id: the top-level nodes of each enabled source's tree (an entry for every enabled source).
    QHash<QString, QList<BookmarkNode>> bookmarkTrees;
    // Every enabled source's bookmarks in flat form, in source order, then tree order.
    QList<Bookmark> bookmarks;
    // Each enabled source's recent history, concatenated in source order.
    QList<HistoryItem> history;
    // By source id: the messages of the source's failed reads, in the order of reading; no entry without
    // problems. Kept apart, so that each can be shown safely on its own line.
    QHash<QString, QStringList> problems;
    // By source id: the message, among the problems, of a bookmark read that failed; none when the
    // bookmarks were read, a missing file (no bookmarks yet) included. An export must not pass for whole
    // without them, whereas history and icons are not part of it.
    QHash<QString, QString> bookmarkProblems;
    // The system refused access to the data of at least one Safari source.
    bool safariBlocked = false;
    // Then the folder of the first refused file, in source order: the one to make readable.
    QString safariRefusedFolder;
    // By source id, then site name: each enabled source's favicons (an entry for every enabled source).
    QHash<QString, QHash<QString, Favicon>> sourceFavicons;
    // By site name: all sources' favicons, the earliest source's icon winning.
    QHash<QString, Favicon> favicons;
    // By source id: the memory that the source's data was charged when it was read (ReadBudget), which a
    // later load counts while this snapshot stays alive.
    QHash<QString, qint64> memoryHeld;
    // What all the sources' data holds, as memoryHeld counts it.
    qint64 memoryHeldInAll() const
    {
        qint64 all = 0;
        for (const qint64 held : memoryHeld)
            all += held;
        return all;
    }
    // By source id: the stamp of the bookmark file that the source's tree was read from without a problem,
    // and the memory that tree was charged; a later load keeps the tree while the file keeps its stamp.
    QHash<QString, QString> bookmarkStamps;
    QHash<QString, qint64> bookmarksHeld;
    // The most that the load which built this snapshot held at once, the previous snapshot included.
    qint64 memoryPeak = 0;
};
